/*
 * Finds changes to keys that merely follow from others, by comparing two JSON texts. Each text is
 * read once by a collector, which tracks its place in the nesting and keeps the few values the
 * rules need, with their offsets. The rules then walk the edited document, looking up the same
 * game in the one it began as, and gather faults that are placed by offset in the edited text.
 * Either text failing to parse ends the work with no faults.
 */
#include "edit/edit_rules.h"

#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/import_faults.h"
#include "json/json_import.h"
#include "json/json_reader.h"
#include "text/sjis_texts.h"

namespace {

// A value as the rules compare it: a scalar by its type and its text as
// written; an array or an object equals nothing.
struct seen_value {
  bool container = false;
  json_scalar::kind type = json_scalar::kind::null;
  bool truth = false;
  std::string text;
  // The offset in the text, from which a fault gets its place.
  std::size_t at = 0;
};

// Numbers compare by spelling, so 1 and 1.0 differ, and 1 and "1" differ by type.
bool same_value(const seen_value& a, const seen_value& b) {
  if (a.container || b.container || a.type != b.type) return false;
  if (a.type == json_scalar::kind::boolean) return a.truth == b.truth;
  return a.text == b.text;
}

// A missing value equals nothing, not even another missing one. An entry that lacks its date is
// therefore never taken for one that was there before.
bool same_value(const std::optional<seen_value>& a,
                const std::optional<seen_value>& b) {
  return a && b && same_value(*a, *b);
}

// `index` is the place in the JSON array, not in the vector: in [5, {...}] the object is the first
// entry kept but has index 1, which is what a fault's path must show.
struct seen_entry {
  std::size_t index = 0;
  std::optional<seen_value> name, score, seconds, date, rank;
};

// `has_ranking` tells an empty ranking array from none at all.
struct seen_game {
  std::size_t index = 0;
  std::optional<seen_value> number, title;
  bool has_ranking = false;
  std::vector<seen_entry> entries;
};

// What the rules look at in a document: the file's path and status, and
// each game's number, title and entries. A text the import took holds few
// of them, whatever else it carries.
struct seen_document {
  std::optional<seen_value> path, status;
  std::vector<seen_game> games;
};

// Where a container or a value stands in the document's shape.
enum class role { other, root, files, file, games, game, ranking, entry };

// Keeps one frame for each open container. A container's role follows from its parent's role and
// key, so a "name" outside a ranking entry is not mistaken for an entry's.
class collector final : public json_handler {
 public:
  explicit collector(seen_document& into) : doc_(into) {}

  void start_object(std::size_t at) override { open(false, at); }
  void start_array(std::size_t at) override { open(true, at); }
  void end_object(std::size_t) override { stack_.pop_back(); }
  void end_array(std::size_t) override { stack_.pop_back(); }
  void key(std::string_view name, std::size_t) override {
    stack_.back().key = name;
  }
  void scalar(const json_scalar& value, std::size_t at) override {
    seen_value v;
    v.type = value.type;
    v.truth = value.truth;
    v.text = value.text;
    v.at = at;
    begin_value(v);
  }

 private:
  struct frame {
    role r = role::other;
    bool array = false;
    std::string key;        // an object's key being read
    std::size_t count = 0;  // an array's items so far
  };

  // The role of a container that opens in the current frame.
  role child_role(bool array, std::size_t index) const {
    // The document counts only if its outermost value is an object; below a role of other,
    // everything is other too.
    if (stack_.empty()) return array ? role::other : role::root;
    const frame& f = stack_.back();
    switch (f.r) {
      case role::root:
        return array && f.key == "files" ? role::files : role::other;
      case role::files:
        // Only the first item of "files" is looked at.
        return !array && index == 0 ? role::file : role::other;
      case role::file:
        return array && f.key == "games" ? role::games : role::other;
      case role::games:
        return array ? role::other : role::game;
      case role::game:
        return array && f.key == "ranking" ? role::ranking : role::other;
      case role::ranking:
        return array ? role::other : role::entry;
      default:
        return role::other;
    }
  }

  // Notes a value that begins in the current frame; its index there.
  std::size_t begin_value(const seen_value& v) {
    // The outermost value has no frame around it, so there is no key or index to note.
    if (stack_.empty()) return 0;
    frame& f = stack_.back();
    // Scalars and containers both count, which keeps later indexes true.
    const std::size_t index = f.array ? f.count++ : 0;
    std::optional<seen_value>* slot = nullptr;
    if (f.r == role::file) {
      if (f.key == "path") slot = &doc_.path;
      if (f.key == "status") slot = &doc_.status;
    } else if (f.r == role::game && !doc_.games.empty()) {
      if (f.key == "game") slot = &doc_.games.back().number;
      if (f.key == "title") slot = &doc_.games.back().title;
    } else if (f.r == role::entry && !doc_.games.empty() &&
               !doc_.games.back().entries.empty()) {
      seen_entry& e = doc_.games.back().entries.back();
      if (f.key == "name") slot = &e.name;
      if (f.key == "score") slot = &e.score;
      if (f.key == "seconds") slot = &e.seconds;
      if (f.key == "date") slot = &e.date;
      if (f.key == "rank") slot = &e.rank;
    }
    // A key given twice keeps its last value. The slot may point into the vectors, so it is used
    // before they can grow.
    if (slot != nullptr) *slot = v;
    return index;
  }

  void open(bool array, std::size_t at) {
    seen_value v;
    v.container = true;
    v.at = at;
    // The order matters: the parent's frame must still be on top while the value is noted and the
    // role chosen, so the new frame is pushed last. Noting it also records a container put in a
    // scalar's place, as in "title": [], which then counts as a wrong title.
    const std::size_t index = begin_value(v);
    const role r = child_role(array, index);
    if (r == role::game) {
      doc_.games.emplace_back().index = index;
    } else if (r == role::ranking && !doc_.games.empty()) {
      doc_.games.back().has_ranking = true;
    } else if (r == role::entry && !doc_.games.empty()) {
      doc_.games.back().entries.emplace_back().index = index;
    }
    stack_.push_back({r, array, {}, 0});
  }

  seen_document& doc_;
  std::vector<frame> stack_;
};

std::optional<seen_document> seen_in(std::string_view text) {
  seen_document doc;
  collector c(doc);
  // A true result means the text did not parse; what was collected until then is dropped.
  if (read_json(text, c)) return std::nullopt;
  return doc;
}

// Gives 0 for anything but a number written as the single digit 1 to 7; "1" in quotes and 1.0 give
// 0 too.
int game_number(const seen_game& game) {
  if (!game.number || game.number->container ||
      game.number->type != json_scalar::kind::number)
    return 0;
  const std::string& t = game.number->text;
  return t.size() == 1 && t[0] >= '1' && t[0] <= '7' ? t[0] - '0' : 0;
}

// The same entry: its name, score, seconds and date are there and equal.
bool same_entry(const seen_entry& a, const seen_entry& b) {
  return same_value(a.name, b.name) && same_value(a.score, b.score) &&
         same_value(a.seconds, b.seconds) && same_value(a.date, b.date);
}

// Holds references to both documents, which must outlive it. `text_` must be the edited text, as
// the faults' offsets come from there.
class rules {
 public:
  rules(const seen_document& began, const seen_document& edited,
        std::string_view text)
      : began_(began), edited_(edited), text_(text) {}

  std::vector<import_problem> check() {
    const std::string file = "files[0]";
    // A path turned into an array or object equals nothing, so it is a fault as well.
    if (began_.path && edited_.path && !same_value(began_.path, edited_.path))
      fault(*edited_.path, file + ".path",
            tr("follows the file edited; leave path alone"));
    if (began_.status && edited_.status &&
        !same_value(began_.status, edited_.status))
      fault(*edited_.status, file + ".status",
            tr("follows what reading the file found; leave status alone"));
    for (const seen_game& game : edited_.games) check_game(game);
    // The faults are moved out, so check() is good for one call.
    return problems_of(text_, std::move(faults_));
  }

 private:
  // Kept as the import keeps its faults: the first hundred by place.
  void fault(const seen_value& at, const std::string& path, message what) {
    // The message is built only if the list wants a fault at this offset. The others are still
    // added, with an empty message, so that they are counted: 150 faults give 100 and "and 50
    // more".
    faults_.add(at.at, faults_.wanted(at.at) ? at_place(path, std::move(what))
                                             : message());
  }

  // Null if the game was not in the text at the start, as when the user changed its number.
  const seen_game* began_game(int number) const {
    for (const seen_game& game : began_.games)
      if (game_number(game) == number) return &game;
    return nullptr;
  }

  void check_game(const seen_game& game) {
    const int number = game_number(game);
    if (number == 0) return;  // the import tells
    const std::string path =
        "files[0].games[" + std::to_string(game.index) + "]";
    // The title is held to the name of the number now given, not to the old title. Changing game 1
    // to 4 and leaving the title is a fault; changing both to match is none.
    if (game.title &&
        (game.title->container ||
         game.title->type != json_scalar::kind::string ||
         game.title->text != texts::game_names[number - 1].japanese))
      fault(*game.title, path + ".title",
            tr("follows game; change game, or leave title alone"));
    const seen_game* began = began_game(number);
    if (!game.has_ranking || began == nullptr || !began->has_ranking) return;
    for (const seen_entry& entry : game.entries)
      check_rank(entry, *began,
                 path + ".ranking[" + std::to_string(entry.index) + "]");
  }

  // An entry as it began keeps a rank it had: entries alike may swap.
  void check_rank(const seen_entry& entry, const seen_game& began,
                  const std::string& path) {
    if (!entry.rank) return;
    // Every equal entry is tried before a fault is told. With empty entries at ranks 3 to 10, one
    // moved from 3 to 10 finds its equal at 10 and passes. An entry found only at rank 1 but now
    // given 2 is a fault, and one with no equal is new or changed, so its rank is left alone.
    bool still_there = false;
    for (const seen_entry& was : began.entries) {
      if (!same_entry(was, entry)) continue;
      still_there = true;
      if (same_value(was.rank, entry.rank)) return;
    }
    if (still_there)
      fault(*entry.rank, path + ".rank",
            tr("follows score and seconds; change those, or leave rank "
               "alone"));
  }

  const seen_document& began_;
  const seen_document& edited_;
  std::string_view text_;
  fault_list faults_;
};

}  // namespace

std::vector<import_problem> derived_key_changes(std::string_view began,
                                                std::string_view edited) {
  // Collecting copies strings and grows vectors, so memory can run out at any step in here.
  try {
    const std::optional<seen_document> was = seen_in(began);
    if (!was) return {};
    const std::optional<seen_document> is = seen_in(edited);
    if (!is) return {};
    return rules(*was, *is, edited).check();
  } catch (const std::bad_alloc&) {
    return {out_of_memory_problem()};
  }
}
