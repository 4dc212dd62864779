/*
 * Compares a document as it began with its edited text and reports a changed path or status of the
 * first file, a title that is not the game's own, and a rank that an otherwise unchanged entry did
 * not have. Both texts become trees first; one rules object then walks the edited tree, looks up
 * each counterpart in the other, and gathers problems in the order of the walk. A missing file,
 * games list or ranking ends that part of the comparison without a problem.
 */
#include "ranking/edit_rules.h"

#include <algorithm>
#include <string>

#include "ranking/document_tree.h"
#include "text/sjis_texts.h"
#include "text/tarvo_texts.h"

namespace {

using kind = json_node::kind;

// The kinds must match first, so 5 and 5.0 differ. A number not kept as an integer is compared as
// written, so 1.0 and 1.00 differ too.
bool same_value(const json_node& a, const json_node& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case kind::null:
      return true;
    case kind::boolean:
      return a.truth == b.truth;
    case kind::integer:
      return a.integer == b.integer;
    case kind::number:
    case kind::string:
      return a.text == b.text;
    case kind::array:
    case kind::object:
      return false;  // no key compared here holds one
  }
  return false;
}

// A null or non-object parent, a missing key and a value of another kind all give null, so lookups
// can be nested without a check between them.
const json_node* member(const json_node* object, std::string_view key,
                        kind type) {
  if (object == nullptr || object->type != kind::object) return nullptr;
  const json_node* value = object->find(key);
  return value != nullptr && value->type == type ? value : nullptr;
}

const json_node* element(const json_node* array, std::size_t i) {
  if (array == nullptr || array->type != kind::array ||
      i >= array->items.size())
    return nullptr;
  return &array->items[i];
}

// Returns 0 for a number that is missing, not an integer or outside 1-7; any other result, less
// one, can index the game names.
int game_number(const json_node& game) {
  const json_node* number = member(&game, "game", kind::integer);
  return number != nullptr && number->integer >= 1 && number->integer <= 7
             ? static_cast<int>(number->integer)
             : 0;
}

// The same entry: its name, score, seconds and date are there and equal.
bool same_entry(const json_node& a, const json_node& b) {
  // A key missing on either side makes the entries differ, even when both lack it.
  for (const std::string_view key : {"name", "score", "seconds", "date"}) {
    const json_node* x = a.find(key);
    const json_node* y = b.find(key);
    if (x == nullptr || y == nullptr || !same_value(*x, *y)) return false;
  }
  return true;
}

// Keeps pointers into both trees, so the trees must outlive it.
class rules {
 public:
  rules(const json_node& began, const json_node& edited)
      : began_file_(element(member(&began, "files", kind::array), 0)),
        edited_file_(element(member(&edited, "files", kind::array), 0)) {}

  std::vector<import_problem> check() {
    if (began_file_ == nullptr || edited_file_ == nullptr) return {};
    const std::string file_path = element_path("files", 0);
    for (const auto& [key, what] : {std::pair{"path", texts::path_follows},
                                    std::pair{"status", texts::status_follows}})
      unchanged(*began_file_, *edited_file_, key, file_path, what);
    const json_node* games = member(edited_file_, "games", kind::array);
    if (games == nullptr) return problems_;
    const std::string games_path = member_path(file_path, "games");
    for (std::size_t i = 0; i < games->items.size(); ++i)
      check_game(games->items[i], element_path(games_path, i));
    return problems_;
  }

 private:
  void unchanged(const json_node& began, const json_node& edited,
                 std::string_view key, const std::string& path,
                 std::string_view what) {
    const json_node* was = began.find(key);
    const json_node* is = edited.find(key);
    // A key that the edit added or removed is passed over; one present on both sides is reported
    // when its value or its kind differs.
    if (was != nullptr && is != nullptr && !same_value(*was, *is))
      problems_.push_back({member_path(path, key), std::string(what)});
  }

  const json_node* began_game(int number) const {
    const json_node* games = member(began_file_, "games", kind::array);
    if (games == nullptr) return nullptr;
    for (const json_node& game : games->items)
      if (game_number(game) == number) return &game;
    return nullptr;
  }

  void check_game(const json_node& game, const std::string& path) {
    const int number = game_number(game);
    if (number == 0) return;  // the import tells
    // The title is held against the fixed name for this number, not against the earlier document,
    // so it is checked even for a game that document lacks.
    if (const json_node* title = game.find("title");
        title != nullptr &&
        (title->type != kind::string ||
         title->text != texts::game_names[number - 1].japanese))
      problems_.push_back(
          {member_path(path, "title"), std::string(texts::title_follows)});
    const json_node* ranking = member(&game, "ranking", kind::array);
    const json_node* began = member(began_game(number), "ranking", kind::array);
    if (ranking == nullptr || began == nullptr) return;
    const std::string ranking_path = member_path(path, "ranking");
    for (std::size_t i = 0; i < ranking->items.size(); ++i)
      check_rank(ranking->items[i], *began, element_path(ranking_path, i));
  }

  // An entry as it began keeps a rank it had: entries alike may swap.
  void check_rank(const json_node& entry, const json_node& began,
                  const std::string& path) {
    const json_node* rank =
        entry.type == kind::object ? entry.find("rank") : nullptr;
    if (rank == nullptr) return;
    bool still_there = false;
    // Every alike entry is tried before a problem is raised. With two alike entries at ranks 3 and
    // 4, an edited one may say 3 or 4, but 5 is reported. An entry that matches none counts as
    // edited or new, and its rank is not judged.
    for (const json_node& was : began.items) {
      if (was.type != kind::object || !same_entry(was, entry)) continue;
      still_there = true;
      const json_node* had = was.find("rank");
      if (had != nullptr && same_value(*had, *rank)) return;
    }
    if (still_there)
      problems_.push_back(
          {member_path(path, "rank"), std::string(texts::rank_follows)});
  }

  const json_node* began_file_;
  const json_node* edited_file_;
  std::vector<import_problem> problems_;
};

}  // namespace

std::vector<import_problem> derived_key_changes(std::string_view began,
                                                std::string_view edited) {
  const document_tree was = read_document_tree(began);
  // An empty result also stands for a text that could not be parsed, not only for one without such
  // changes.
  if (!was.parsed) return {};
  const document_tree is = read_document_tree(edited);
  if (!is.parsed) return {};
  return rules(was.root, is.root).check();
}
