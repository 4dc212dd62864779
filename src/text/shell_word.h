#ifndef TARVO_TEXT_SHELL_WORD_H
#define TARVO_TEXT_SHELL_WORD_H

#include <string>
#include <string_view>

// The text as one word of a POSIX shell command, quoted only when it needs
// it, so that a command tarvo prints can be pasted as it is.
std::string shell_word(std::string_view text);

// A path as one such word that no command takes for an option: one that
// begins with "-" gets "./" before it.
std::string shell_path(std::string_view path);

#endif
