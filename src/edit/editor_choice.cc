#include "edit/editor_choice.h"

std::string choose_editor(
    const std::optional<std::string>& visual,
    const std::optional<std::string>& editor,
    const std::function<bool(const std::string&)>& on_path) {
  for (const std::optional<std::string>* value : {&visual, &editor})
    if (*value && !(*value)->empty()) return **value;
  // Debian's choice for every user (update-alternatives), where it is.
  return on_path("editor") ? "editor" : "vi";
}
