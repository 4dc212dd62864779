// Splitting the command text into tokens: blanks separate, quotes group,
// a backslash before a quote makes it literal.
#ifndef TARVO_EXPANSION_COMMAND_SPLITTER_H
#define TARVO_EXPANSION_COMMAND_SPLITTER_H

#include <cstddef>
#include <string>
#include <string_view>

// The bytes that make a token a pattern where they stand outside quotes.
inline constexpr std::string_view wildcard_bytes = "*?[";

// The command text with its blanks and tabs at both ends taken off; an LF
// at either end stays. The text ends at its first NUL.
std::string_view trimmed_command_text(std::string_view text);

// Reads the next token of `text` from `pos` into `token`, quotes and
// escaping backslashes removed, and moves `pos` past it. Sets `is_pattern`
// when an asterisk, a question mark or a "[" stood outside quotes (whether
// the token holds a wildcard is then the pattern's matcher's to say). False
// when only separators are left.
bool next_token(std::string_view text, std::size_t& pos, std::string& token,
                bool& is_pattern);

#endif
