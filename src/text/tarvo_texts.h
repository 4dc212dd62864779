// The program's own texts in English, those the games never had: what the
// edit tells. (The games' texts, in Shift-JIS, are in sjis_texts.h.)
#ifndef TARVO_TEXT_TARVO_TEXTS_H
#define TARVO_TEXT_TARVO_TEXTS_H

#include <string_view>

namespace texts {

// What became of an edit: "tarvo: FILE: ..." unless said otherwise.
inline constexpr std::string_view edit_no_changes = "no changes";
inline constexpr std::string_view edit_cancelled = "edit cancelled";
inline constexpr std::string_view edit_nothing_written = "nothing written";
inline constexpr std::string_view editor_failed_before = "the editor failed (";
inline constexpr std::string_view editor_failed_after = "); nothing written";
inline constexpr std::string_view editor_exit_status = "exit status ";
inline constexpr std::string_view editor_signal = "signal ";
inline constexpr std::string_view edit_damaged_before =
    "damaged; the text holds what could be read, and the file will be kept "
    "as ";
inline constexpr std::string_view edit_damaged_after =
    ".bak... when the edit is saved";
inline constexpr std::string_view edit_merged_before =
    "changed since the edit began; your changes went into the newer file, ";
inline constexpr std::string_view edit_merged_after =
    " of whose entries came from the other run";
inline constexpr std::string_view edit_conflict =
    "changed since the edit began, and the other run changed or removed "
    "entries you changed or removed; nothing written";
// "tarvo: FILE: game N: ENTRY: ..."
inline constexpr std::string_view edit_entry_game = "game ";
inline constexpr std::string_view edit_entry_lost =
    "changed or removed by the other run";
// "tarvo: ..." alone.
inline constexpr std::string_view edit_file_failed =
    "cannot make a file for the edit: ";
inline constexpr std::string_view edit_kept = "your edit is kept in ";
inline constexpr std::string_view edit_how_to_apply =
    "once it is right, this replaces the games it lists: ";
// Put on the terminal.
inline constexpr std::string_view edit_again = "Edit again? [Y/n] ";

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
