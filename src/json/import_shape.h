// The games and entries of a document to import, checked as the text is
// read: its shape, every key, type and range. Nothing here depends on the
// file the document goes to, and nothing of the document is kept but the
// entries a game's table can take.
#ifndef TARVO_JSON_IMPORT_SHAPE_H
#define TARVO_JSON_IMPORT_SHAPE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/import_faults.h"
#include "score/score_entry.h"

// One entry of a ranking, its name and date as the document has them.
struct document_entry {
  std::string path;       // "files[0].games[2].ranking[3]"
  std::string_view name;  // UTF-8, in the text or document_games::copies
  std::size_t name_at = 0;
  std::int16_t score = 0;
  std::int32_t seconds = 0;
  std::string_view date;  // UTF-8, as the name
  std::size_t date_at = 0;
  bool empty = false;  // the empty entry, or marked vacant
};

struct document_game {
  int game = 0;  // 1-7
  // The entries read whole, in document order: the first ten listed, and
  // after them the results (entries not empty) up to the tenth result, so
  // that no more than twenty are ever kept.
  std::vector<document_entry> listed;
  std::size_t listed_count = 0;  // all of them, those left out included
  bool whole = false;            // nothing in it is at fault
};

// What a document lists: each game 1-7 as first listed, when it is.
struct document_games {
  std::array<std::optional<document_game>, game_count> games;
  // The names and dates of entries kept that were written with escapes;
  // the others stay in the text.
  std::deque<std::string> copies;
  bool has_games = false;    // it has a list of games
  std::size_t games_at = 0;  // where that list is
};

// Reads the document `text`, which the result points into; every fault
// goes to `faults`.
document_games read_document_games(std::string_view text, fault_list& faults);

#endif
