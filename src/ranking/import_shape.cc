/*
 * Turns a parsed document into a list of games with their entries, reporting what does not fit by
 * path. Control runs from read() through read_game() to read_entry(), and the small checkers is(),
 * member() and number() both test a value and record the problem. A fault in the outer frame, down
 * to the games list, ends the reading; below that the walk goes on to the next game or entry, so
 * one pass can report many problems. All of them go to the caller's vector, in the order met.
 */
#include "ranking/import_shape.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "ranking/play_time.h"
#include "text/quoted_text.h"
#include "text/sjis_texts.h"

namespace {

using kind = json_node::kind;

// A value as a message shows it.
std::string shown(const json_node& value) {
  switch (value.type) {
    case kind::null:
      return "null";
    case kind::boolean:
      return value.truth ? "true" : "false";
    case kind::integer:
      return std::to_string(value.integer);
    // The text as written is used because such a number has no value in the integer field.
    case kind::number:
      return value.text;
    case kind::string:
      return quoted_start(value.text);
    case kind::array:
      return "an array";
    case kind::object:
      return "an object";
  }
  return "null";
}

// Names the kind that is() expected. The kinds asked for in this file are object, array, integer,
// string and boolean, so the last two cases are not reached from here.
const char* kind_name(kind type) {
  switch (type) {
    case kind::integer:
      return "an integer";
    case kind::string:
      return "a string";
    case kind::array:
      return "an array";
    case kind::object:
      return "an object";
    case kind::boolean:
      return "true or false";
    case kind::null:
    case kind::number:
      break;
  }
  return "null";
}

// A number written without fraction or exponent, too large for 64 bits.
bool is_whole_number(const json_node& value) {
  // Lets 99999999999999999999 be reported as out of range rather than as not an integer; 1e3 and
  // 2.0 do not count as whole.
  return value.type == kind::number &&
         value.text.find_first_of(".eE") == std::string::npos;
}

class shape_reader {
 public:
  explicit shape_reader(std::vector<import_problem>& problems)
      : problems_(problems) {}

  std::optional<std::vector<document_game>> read(const json_node& root) {
    if (!is(root, "document", kind::object)) return std::nullopt;
    // The document's own members are named by their keys alone.
    const json_node* files = member(root, "", "files", kind::array);
    if (files == nullptr) return std::nullopt;
    // An empty list is refused as well as one with several files, so items[0] below exists.
    if (files->items.size() != 1) {
      problem("files", "holds " + std::to_string(files->items.size()) +
                           " files; a document to import holds exactly one");
      return std::nullopt;
    }
    const std::string file_path = element_path("files", 0);
    const json_node& file = files->items[0];
    if (!is(file, file_path, kind::object)) return std::nullopt;
    const std::string games_path = member_path(file_path, "games");
    const json_node* games = member(file, file_path, "games", kind::array);
    if (games == nullptr) return std::nullopt;
    std::vector<document_game> out;
    // For each game number, the path where it was first listed; an empty string means not yet
    // seen.
    std::array<std::string, 7> listed_at;
    for (std::size_t i = 0; i < games->items.size(); ++i) {
      std::optional<document_game> g =
          read_game(games->items[i], element_path(games_path, i), listed_at);
      // A game without a valid number or without a ranking array is left out; its problems are
      // already recorded.
      if (g) out.push_back(std::move(*g));
    }
    return out;
  }

 private:
  void problem(std::string where, std::string what) {
    problems_.push_back({std::move(where), std::move(what)});
  }

  bool is(const json_node& value, const std::string& path, kind type) {
    if (value.type == type) return true;
    problem(path, "is " + shown(value) + ", not " + kind_name(type));
    return false;
  }

  // The member `key` of the object at `path` ("" for the document itself),
  // when it is there and of the kind.
  const json_node* member(const json_node& object, const std::string& path,
                          std::string_view key, kind type) {
    const json_node* value = object.find(key);
    if (value == nullptr) {
      problem(path.empty() ? "document" : path, "has no " + quoted_text(key));
      return nullptr;
    }
    return is(*value, member_path(path, key), type) ? value : nullptr;
  }

  // An integer member within [low, high].
  std::optional<std::int64_t> number(const json_node& object,
                                     const std::string& path,
                                     std::string_view key, std::int64_t low,
                                     std::int64_t high, const char* range) {
    const json_node* value = object.find(key);
    if (value == nullptr) {
      problem(path, "has no " + quoted_text(key));
      return std::nullopt;
    }
    const std::string at = member_path(path, key);
    // For a score, 40000 gets the range message, while 1.5 falls through to is(), which is called
    // there just to report "is 1.5, not an integer".
    if (value->type == kind::integer && value->integer >= low &&
        value->integer <= high)
      return value->integer;
    if (value->type == kind::integer || is_whole_number(*value))
      problem(at, "is " + shown(*value) + "; " + range);
    else
      is(*value, at, kind::integer);
    return std::nullopt;
  }

  std::optional<document_game> read_game(
      const json_node& value, const std::string& path,
      std::array<std::string, 7>& listed_at) {
    if (!is(value, path, kind::object)) return std::nullopt;
    // The number and the ranking are both looked up before either can end the reading, so a game
    // lacking both gets two problems.
    const std::optional<std::int64_t> game =
        number(value, path, "game", 1, game_count, "a game is 1 to 7");
    const json_node* ranking = member(value, path, "ranking", kind::array);
    // Noted even when the ranking turns out to be missing, so a later game with the same number is
    // still reported, with the first one's path.
    if (game) {
      std::string& first = listed_at[static_cast<std::size_t>(*game - 1)];
      if (!first.empty()) {
        problem(member_path(path, "game"), "game " + std::to_string(*game) +
                                               " is listed twice, also at " +
                                               first);
      } else {
        first = path;
      }
    }
    if (ranking == nullptr) return std::nullopt;
    document_game g;
    g.path = path;
    const std::string ranking_path = member_path(path, "ranking");
    // Counts the entries that are not empty, faulty ones included. With a faulty entry among the
    // first ten, an eleventh is still not kept, though only nine were stored.
    std::size_t kept = 0;
    bool whole = true;
    for (std::size_t i = 0; i < ranking->items.size(); ++i) {
      entry_read e =
          read_entry(ranking->items[i], element_path(ranking_path, i));
      whole = whole && e.fine;
      if (e.empty) continue;
      // Past the tenth an entry is counted, never kept: the table it goes
      // to holds ten.
      if (++kept <= rank_count && e.entry)
        g.entries.push_back(std::move(*e.entry));
    }
    if (kept > rank_count) {
      problem(ranking_path,
              (game ? "game " + std::to_string(*game) : std::string("it")) +
                  " has " + std::to_string(kept) +
                  " results; a ranking holds at most 10");
      whole = false;
    }
    // The entries of a game without a valid number are still read for their faults, and dropped
    // only here.
    if (!game) return std::nullopt;
    g.game = static_cast<int>(*game);
    g.whole = whole;
    return g;
  }

  // A good entry is fine and carries a value; an empty one is fine and carries none; a failed one
  // is neither fine nor empty, and so still counts towards the ten.
  struct entry_read {
    bool fine = false;   // read without fault
    bool empty = false;  // equal to the empty entry, and left out
    std::optional<document_entry> entry;  // fine and not empty
  };

  entry_read read_entry(const json_node& value, const std::string& path);

  std::vector<import_problem>& problems_;
};

// All four fields must match. The name and date are compared as the document's UTF-8 text, before
// any conversion to the stored form.
bool is_empty_entry(const document_entry& e) {
  return e.name == texts::nobody.japanese && e.score == empty_entry.score &&
         e.seconds == empty_entry.time &&
         e.date == field_text(empty_entry.date);
}

// The keys rank and date_iso are accepted but their values are not looked at here; an entry's
// place comes from its order in the array.
constexpr std::array<std::string_view, 8> entry_keys = {
    "rank", "name", "score", "seconds", "time", "date", "date_iso", "vacant"};

shape_reader::entry_read shape_reader::read_entry(const json_node& value,
                                                  const std::string& path) {
  entry_read out;
  if (!is(value, path, kind::object)) return out;
  bool whole = true;
  // An unknown key fails the entry but does not stop the reading, so the fields below are still
  // checked and reported in the same pass.
  for (const json_node& m : value.items) {
    if (std::find(entry_keys.begin(), entry_keys.end(), m.key) !=
        entry_keys.end())
      continue;
    problem(member_path(path, m.key),
            "is no key of an entry, which has name, score, seconds and date, "
            "and may have rank, time, date_iso and vacant");
    whole = false;
  }
  document_entry e;
  e.path = path;
  const json_node* name = member(value, path, "name", kind::string);
  const std::optional<std::int64_t> score =
      number(value, path, "score", -32768, 32767, "a score is -32768 to 32767");
  const std::optional<std::int64_t> seconds =
      number(value, path, "seconds", 0, 16777215, "seconds are 0 to 16777215");
  const json_node* date = member(value, path, "date", kind::string);
  // The time is optional and only repeats seconds, so it is compared just when seconds is valid;
  // otherwise there is nothing to hold it against.
  if (const json_node* time = value.find("time");
      time != nullptr && is(*time, member_path(path, "time"), kind::string) &&
      seconds) {
    const std::array<char, 8> want =
        format_play_time(static_cast<std::int32_t>(*seconds));
    // The view points into want, which has to stay alive while hms is used, and takes its length
    // from the array instead of looking for a terminator.
    const std::string_view hms(want.data(), want.size());
    if (time->text != hms) {
      problem(member_path(path, "time"),
              "is " + shown(*time) + ", but seconds " +
                  std::to_string(*seconds) + " is " + quoted_text(hms) +
                  ": change seconds, or drop time");
      whole = false;
    }
  }
  const json_node* vacant = value.find("vacant");
  if (vacant != nullptr &&
      !is(*vacant, member_path(path, "vacant"), kind::boolean))
    whole = false;
  if (!whole || name == nullptr || !score || !seconds || date == nullptr)
    return out;
  e.name = name->text;
  // The ranges given to number() above are what let these narrowing casts keep the value; widening
  // a range means changing the field's type too.
  e.score = static_cast<std::int16_t>(*score);
  e.seconds = static_cast<std::int32_t>(*seconds);
  e.date = date->text;
  out.empty = is_empty_entry(e);
  // An entry filled in where the document had an empty one keeps its mark:
  // it is not dropped in silence.
  if (vacant != nullptr && vacant->truth && !out.empty) {
    // Returning before fine is set makes the game not whole. An empty entry is left out whether
    // vacant is true, false or absent.
    problem(member_path(path, "vacant"),
            "is true, but the entry is not the empty one: drop \"vacant\" to "
            "keep it, or the entry to remove it");
    out.empty = false;
    return out;
  }
  out.fine = true;
  if (!out.empty) out.entry = std::move(e);
  return out;
}

}  // namespace

// Problems are appended, so those already in the vector stay.
std::optional<std::vector<document_game>> read_document_games(
    const json_node& root, std::vector<import_problem>& problems) {
  return shape_reader(problems).read(root);
}
