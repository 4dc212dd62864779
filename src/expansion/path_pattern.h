// A pattern's path: the components between its "/" separators, and which of
// them the directory search expands.
#ifndef TARVO_EXPANSION_PATH_PATTERN_H
#define TARVO_EXPANSION_PATH_PATTERN_H

#include <string_view>
#include <vector>

#include "platform/directory_search.h"

struct path_component {
  std::string_view text;        // between separators; may be empty
  std::string_view separators;  // the run of "/" after it; empty at the end
};

// The components of a path, views into it, at least one. Only "/"
// separates: ":" and "\" are bytes of a name, and since "/" is never part
// of a Shift-JIS or UTF-8 character, the bytes are taken one by one.
std::vector<path_component> path_components(std::string_view path);

// Whether a component holds a wildcard for `search`'s matcher: a "*", a
// "?", or a "[" that the matcher reads as the start of a bracket
// expression (one with its closing "]"; a "]" right after "[" or "[!" is a
// member, so "[]", "[!]" and a "[" alone are ordinary characters).
bool has_wildcard(std::string_view component, const directory_search& search);

// Whether an expanded component may take `name`: never "." or "..", no other
// name that begins with "." in the last component, and in a directory
// component one only when the component's pattern begins with ".".
bool may_take_name(std::string_view name, std::string_view pattern,
                   bool last_component);

#endif
