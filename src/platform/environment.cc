/*
 * Looks up variables through one wrapper over getenv, which the program search uses too, so that
 * an unset PATH stays distinct from an empty one and only the unset one gets the system's default.
 */
#include "platform/environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

std::optional<std::string> environment_variable(const char* name) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): read before any thread starts
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return value;
}

bool on_path(const std::string& name) {
  const std::optional<std::string> set = environment_variable("PATH");
  std::string path = set.value_or("");
  if (!set) {
    // The first call gives the size with its NUL, or 0 where there is no default.
    path.resize(confstr(_CS_PATH, nullptr, 0));
    if (path.empty() ||
        confstr(_CS_PATH, path.data(), path.size()) != path.size())
      path = "/usr/bin:/bin";
    else
      path.pop_back();  // its NUL
  }
  // `<=` keeps a trailing empty entry: "/bin:" has size 5, and start 5 still gives ".".
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = path.substr(start, end - start);
    const std::string file = (dir.empty() ? "." : dir) + "/" + name;
    struct stat st {};
    // access alone would accept a searchable directory.
    if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(file.c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

}  // namespace platform
