// The games and entries of a document to import, as its tree gives them:
// the shape of the document, every key, type and range checked. Nothing
// here depends on the file the document goes to.
#ifndef TARVO_RANKING_IMPORT_SHAPE_H
#define TARVO_RANKING_IMPORT_SHAPE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ranking/document_tree.h"
#include "ranking/json_import.h"

// One entry of a ranking, its name and date as the document has them.
struct document_entry {
  std::string path;  // "files[0].games[2].ranking[3]"
  std::string name;  // UTF-8
  std::int16_t score = 0;
  std::int32_t seconds = 0;
  std::string date;  // UTF-8
};

struct document_game {
  int game = 0;      // 1-7
  std::string path;  // "files[0].games[2]"
  // Every entry that is read whole, in document order, up to the tenth;
  // those equal to the empty entry left out.
  std::vector<document_entry> entries;
  bool whole = false;  // nothing in it is at fault
};

// The games the document lists under a valid number, in its order, or
// nothing when it has no list of games; what is wrong with it goes to
// `problems`.
std::optional<std::vector<document_game>> read_document_games(
    const json_node& root, std::vector<import_problem>& problems);

#endif
