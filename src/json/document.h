// A document to import, read once: the games and entries it lists, checked
// as the text is read (its shape, every key, type and range), and the few
// values beside them that the edit holds still (edit/edit_rules.h). Nothing
// here depends on the file the document goes to, and nothing of the
// document is kept but the entries a game's table can take and, with them,
// one value each for those rules.
#ifndef TARVO_JSON_DOCUMENT_H
#define TARVO_JSON_DOCUMENT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/import_faults.h"
#include "json/import_problem.h"
#include "score/score_entry.h"

// A value as written: its kind, and a string's value or a number's text.
struct document_value {
  enum class kind : std::uint8_t {
    null,
    boolean,
    number,
    string,
    array,
    object
  };
  kind type = kind::null;
  bool truth = false;     // boolean
  std::string_view text;  // string, number; in the text or document::copies
  std::size_t at = 0;
};

// The same value as written: a number by its text, so that 1 and 1.0
// differ; an array or an object equals nothing.
bool same_value(const document_value& a, const document_value& b);

// The stored bytes of a name or a date up to its terminator, as the
// document gives them beside the text (name_bytes, date_bytes).
struct stored_bytes {
  std::array<char, 16> bytes{};
  std::uint8_t size = 0;

  std::string_view view() const { return {bytes.data(), size}; }
  friend bool operator==(const stored_bytes& a, const stored_bytes& b) {
    return a.view() == b.view();
  }
};

// One entry of a ranking, its name and date as the document has them.
struct document_entry {
  std::string path;       // "files[0].games[2].ranking[3]"
  int position = 0;       // its place in the ranking, from 1
  std::string_view name;  // UTF-8, in the text or document::copies
  std::size_t name_at = 0;
  std::int16_t score = 0;
  std::int32_t seconds = 0;
  std::string_view date;  // UTF-8, as the name
  std::size_t date_at = 0;
  // The bytes given beside the name and the date, where the text is still
  // the one they export as; else none, and the text is stored.
  std::optional<stored_bytes> name_bytes, date_bytes;
  bool empty = false;                  // the empty entry, or marked vacant
  std::optional<document_value> rank;  // as written, for the edit
};

// A name or a date of an entry otherwise at fault.
struct document_text {
  std::string path;       // "files[0].games[2].ranking[3].name"
  int rank = 0;           // the entry's
  bool is_name = false;   // else the date
  std::string_view text;  // UTF-8, as the entry's name
  std::size_t at = 0;
};

struct document_game {
  int game = 0;      // 1-7
  std::string path;  // "files[0].games[2]"
  // The entries read whole, in document order: the first ten listed, and
  // after them the results (entries not empty) up to the tenth result, so
  // that no more than twenty are ever kept.
  std::vector<document_entry> listed;
  std::size_t listed_count = 0;         // all of them, those left out included
  bool whole = false;                   // nothing in it is at fault
  std::optional<document_value> title;  // as written, for the edit
  // The names and dates of its entries at fault, each a string: the
  // import tells one that no entry of the game's file exports, which could
  // not keep an entry's stored bytes once the rest is right.
  std::vector<document_text> texts_at_fault;
};

// What a document lists: each game 1-7 as first listed, when it is. Its
// views point into `text` and `copies`: it moves, and is not copied.
struct document {
  document() = default;
  document(document&&) = default;
  document& operator=(document&&) = default;
  document(const document&) = delete;
  document& operator=(const document&) = delete;

  std::string_view text;  // the text read
  std::array<std::optional<document_game>, game_count> games;
  // The texts kept that were written with escapes; the others stay in the
  // text.
  std::deque<std::string> copies;
  bool has_games = false;                      // it has a list of games
  std::size_t games_at = 0;                    // where that list is
  std::optional<document_value> path, status;  // of the file, as written
  // Every fault of its shape, keys, types and ranges.
  fault_list faults;
  bool parsed = false;  // the text is JSON throughout
  // Why the text was not read, or not to its end: it is too long, or
  // memory ran out. This stands for every fault then.
  std::optional<import_problem> refused;
};

// A longer document is refused before it is parsed.
inline constexpr std::size_t max_document_size = std::size_t{1024} * 1024;

// What a check of a document tells when memory runs out.
import_problem out_of_memory_problem();

// Where a document comes from: an edit's text, which is UTF-8 in every
// locale, has a fault of a byte that is not UTF-8 say it is saved so.
enum class document_source : std::uint8_t { given, edited };

// Reads the document `text`, which the result points into. It throws
// nothing: memory that runs out refuses the text.
document read_document(std::string_view text,
                       document_source source = document_source::given);

#endif
