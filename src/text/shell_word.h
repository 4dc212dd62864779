#ifndef TARVO_TEXT_SHELL_WORD_H
#define TARVO_TEXT_SHELL_WORD_H

#include <optional>
#include <string>
#include <string_view>

#include "text/text_form.h"

// The text as one word of a POSIX shell command that sh, bash and zsh read
// back as its very bytes, quoted only when it needs it, so that a command
// tarvo prints can be pasted as it is. The word shows on a terminal in
// `form` as it is (text/shown_path.h): a byte that would show as "?" is
// written as printf's octal escape, the word "$(printf '...')". Nothing when
// such a text ends in a LF, which a command substitution drops: no portable
// word holds it.
std::optional<std::string> shell_word(std::string_view text, text_form form);

// A path as one such word that no command takes for an option: one that
// begins with "-" gets "./" before it.
std::optional<std::string> shell_path(std::string_view path, text_form form);

#endif
