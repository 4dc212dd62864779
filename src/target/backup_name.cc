#include "target/backup_name.h"

namespace {

// Enough for every copy a user keeps; past it, something fills the names.
constexpr int most_copies = 10000;

}  // namespace

std::string backup_name(const std::string& name, int n) {
  if (n < 0 || n >= most_copies) return "";
  std::string copy = name + ".bak";
  if (n > 0) copy.append(".").append(std::to_string(n));
  return copy;
}
