// Which editor an edit runs.
#ifndef TARVO_EDIT_EDITOR_CHOICE_H
#define TARVO_EDIT_EDITOR_CHOICE_H

#include <functional>
#include <optional>
#include <string>

// $VISUAL (`visual`), else $EDITOR (`editor`), an empty value counting as
// unset; else "editor" where `on_path` finds it (Debian's choice of editor
// for all, platform::on_path), else "vi".
std::string choose_editor(
    const std::optional<std::string>& visual,
    const std::optional<std::string>& editor,
    const std::function<bool(const std::string&)>& on_path);

#endif
