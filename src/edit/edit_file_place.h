// Where the private file an edit is made in goes, and its name.
#ifndef TARVO_EDIT_EDIT_FILE_PLACE_H
#define TARVO_EDIT_EDIT_FILE_PLACE_H

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Its name: the prefix, six letters or digits, the suffix.
inline constexpr std::string_view edit_file_prefix = "tarvo-edit-";
inline constexpr std::string_view edit_file_suffix = ".json";

// Its directory: $TMPDIR (`tmpdir`) when it is an absolute path that
// `private_directory` resolves to a directory no other user can change
// (platform::private_directory); else /tmp.
std::string edit_directory(
    const std::optional<std::string>& tmpdir,
    const std::function<std::string(const std::string&)>& private_directory);

#endif
