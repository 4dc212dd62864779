// The commands tarvo prints for the user to run.
#ifndef TARVO_OUTPUT_OFFERED_COMMAND_H
#define TARVO_OUTPUT_OFFERED_COMMAND_H

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_form.h"

// "tarvo OPTIONS PATH...", each path a word (text/shell_word.h) that reaches
// that very file through sh, bash and zsh and then through tarvo's own
// expansion: with --literal first when a path holds a wildcard byte, so
// that even a name that does not exist yet is taken as typed. Nothing when
// a path has no word that shows on a terminal in `form`.
std::optional<std::string> offered_command(
    std::string_view options, std::initializer_list<std::string_view> paths,
    text_form form);

#endif
