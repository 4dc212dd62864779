// Text from a document quoted in a message, as a JSON string would hold
// it, so that no character of it can drive the terminal.
#ifndef TARVO_JSON_QUOTED_TEXT_H
#define TARVO_JSON_QUOTED_TEXT_H

#include <string>
#include <string_view>

// The UTF-8 text between double quotes, with the quote and the backslash
// escaped, and each control character (C0, DEL, C1) as \u00XX, as is each
// character a terminal shows as nothing or that turns the text around it
// (U+200B, U+202E, U+FEFF, U+2028...).
std::string quoted_text(std::string_view utf8);

// The same, but a text of more than 40 characters cut there, with "..."
// after the closing quote.
std::string quoted_start(std::string_view utf8);

// The line of `text` around the byte at `at`, for a note on a document
// that cannot be opened again (standard input): its 40 characters there, 20
// before it where the line has them, shown as a quote shows them but
// unquoted (the quote and the backslash as they are), with "..." where the
// line goes on, the blanks at either end dropped; "" for none.
std::string text_around(std::string_view text, std::size_t at);

#endif
