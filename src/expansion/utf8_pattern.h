#ifndef TARVO_EXPANSION_UTF8_PATTERN_H
#define TARVO_EXPANSION_UTF8_PATTERN_H

#include <string_view>

#include "platform/directory_search.h"
#include "text/text_form.h"

// Whether a file name matches a wildcard pattern as the shell's patterns do
// in a UTF-8 locale: "?" is one character, "*" any characters, and "[...]"
// one character of a set ("!" or "^" first negates it; "a-z" is a range of
// code points; a "]" first is a member; without its "]" a "[" is an
// ordinary character). A backslash is an ordinary character. A character is
// a well-formed UTF-8 sequence, or one byte that is part of none.
bool utf8_pattern_matches(std::string_view pattern, std::string_view name);

// The rule by which file names match in the locale's form: this one in
// UTF-8, where "?" and "*" match characters, not bytes; the C library's
// elsewhere.
name_rule name_rule_of(text_form form);

#endif
