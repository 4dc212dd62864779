#include "text/system_error.h"

#include <cerrno>
#include <cstring>

namespace {

// glibc's Japanese for the errno value, or null for one glibc does not
// know. A switch, so that the static program holds no table of pointers to
// relocate when it starts.
const char* japanese_text(int error) {
  switch (error) {
#include "text/system_error_ja.inc"
    default:
      return nullptr;
  }
}

}  // namespace

std::string_view system_error_text(int error, language lang) {
  if (lang == language::japanese)
    if (const char* text = japanese_text(error); text != nullptr) return text;
  return std::strerror(error);
}
