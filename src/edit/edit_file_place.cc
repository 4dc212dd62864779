/*
 * Chooses a directory, asking private_directory only about an absolute path and taking its empty
 * answer as /tmp.
 */
#include "edit/edit_file_place.h"

std::string edit_directory(
    const std::optional<std::string>& tmpdir,
    const std::function<std::string(const std::string&)>& private_directory) {
  if (!tmpdir || !tmpdir->starts_with('/')) return "/tmp";
  std::string path = private_directory(*tmpdir);
  return path.empty() ? "/tmp" : path;
}
