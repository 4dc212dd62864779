// The program's own texts in English, those the games never had: what the
// edit tells. (The games' texts, in Shift-JIS, are in sjis_texts.h.)
#ifndef TARVO_TEXT_TARVO_TEXTS_H
#define TARVO_TEXT_TARVO_TEXTS_H

#include <string_view>

namespace texts {

// Keys an edit may not change: what decides each of them.
inline constexpr std::string_view rank_follows =
    "follows score and seconds; change those, or leave rank alone";
inline constexpr std::string_view title_follows =
    "follows game; change game, or leave title alone";
inline constexpr std::string_view path_follows =
    "follows the file edited; leave path alone";
inline constexpr std::string_view status_follows =
    "follows what reading the file found; leave status alone";

}  // namespace texts

#endif
