// How far apart two words are, for the slips tarvo names: an option typed
// wrong, a file name one key away from the one meant.
#ifndef TARVO_TEXT_EDIT_DISTANCE_H
#define TARVO_TEXT_EDIT_DISTANCE_H

#include <cstddef>
#include <string_view>

// The edits of single bytes that make `b` of `a`: an insertion, a
// deletion, a replacement, or two neighbours swapped (--jsno for --json),
// each counted once. Past `most` it tells most + 1, without counting on:
// a long name compared with a short one costs no more than the short.
std::size_t edit_distance(std::string_view a, std::string_view b,
                          std::size_t most);

#endif
