#include "ranking/json_import.h"

#include <algorithm>
#include <array>
#include <string>

#include "ranking/document_tree.h"
#include "ranking/import_fields.h"
#include "ranking/import_shape.h"
#include "text/exported_text.h"

namespace {

// What one of the target's entries exports as: the document's texts of its
// name and date.
struct exported_entry {
  std::string name;
  std::string date;
};

template <std::size_t N>
std::string exported_field(const std::array<char, N>& field) {
  // The document gives the stored bytes before the first NUL, of all but
  // the last byte, which is always NUL.
  const std::string_view bytes(field.data(), N - 1);
  return exported_text(bytes.substr(0, std::min(bytes.find('\0'), N - 1)));
}

// The stored entry for a document entry: the target's own entry of the game
// whose export it equals, the first not yet used, byte for byte; else one
// made from its texts, NULs after them.
class entry_placer {
 public:
  explicit entry_placer(const game_table& target) : target_(target) {
    for (std::size_t k = 0; k < target.size(); ++k)
      exported_[k] = {exported_field(target[k].name),
                      exported_field(target[k].date)};
  }

  bool place(const document_entry& e, score_entry& out,
             std::vector<import_problem>& problems) {
    for (std::size_t k = 0; k < target_.size(); ++k) {
      if (used_[k] || target_[k].score != e.score ||
          target_[k].time != e.seconds || exported_[k].name != e.name ||
          exported_[k].date != e.date)
        continue;
      used_[k] = true;
      out = target_[k];
      return true;
    }
    out = score_entry{};
    out.score = e.score;
    out.time = e.seconds;
    const bool name = store_text(e.name, std::span(out.name).first(16), 16,
                                 "name", member_path(e.path, "name"), problems);
    const bool date = store_text(e.date, std::span(out.date).first(9), 9,
                                 "date", member_path(e.path, "date"), problems);
    return name && date;
  }

 private:
  const game_table& target_;
  std::array<exported_entry, rank_count> exported_;
  std::array<bool, rank_count> used_{};
};

// The game's ranking as the merge ranks it: more points first, then less
// play time, equal ones in document order; empty entries after them.
bool place_game(const document_game& game, const game_table& target,
                game_table& out, std::vector<import_problem>& problems) {
  entry_placer placer(target);
  std::vector<score_entry> placed(game.entries.size());
  bool fine = true;
  for (std::size_t i = 0; i < game.entries.size(); ++i)
    fine = placer.place(game.entries[i], placed[i], problems) && fine;
  std::stable_sort(placed.begin(), placed.end(),
                   [](const score_entry& a, const score_entry& b) {
                     return a.score > b.score ||
                            (a.score == b.score && a.time < b.time);
                   });
  out.fill(empty_entry);
  std::copy_n(placed.begin(), std::min(placed.size(), out.size()), out.begin());
  return fine;
}

}  // namespace

import_result import_document(std::string_view text, const score_book& target,
                              int game) {
  import_result result{target, {}};
  std::vector<import_problem>& problems = result.problems;
  if (text.size() > max_document_size) {
    problems.push_back(
        {"document", "is more than 1 MiB (1,048,576 bytes); not read"});
    return result;
  }
  document_tree tree = read_document_tree(text);
  problems = std::move(tree.problems);
  if (!tree.parsed) return result;
  const std::optional<std::vector<document_game>> games =
      read_document_games(tree.root, problems);
  if (!games) return result;
  std::array<game_table, game_count> placed{};
  std::array<bool, game_count> listed{};
  for (const document_game& g : *games) {
    const auto i = static_cast<std::size_t>(g.game - 1);
    // The entries of a game at fault are placed too, for what they break.
    if (!listed[i])
      listed[i] = place_game(g, target[i], placed[i], problems) && g.whole;
  }
  if (game >= 1 && game <= game_count &&
      std::none_of(games->begin(), games->end(),
                   [&](const document_game& g) { return g.game == game; }))
    problems.push_back({"files[0].games",
                        "has no game " + std::to_string(game) + ", which -n" +
                            std::to_string(game) + " selects"});
  if (!problems.empty()) return result;
  for (std::size_t i = 0; i < placed.size(); ++i)
    if (listed[i] && (game == 0 || game == static_cast<int>(i + 1)))
      result.book[i] = placed[i];
  return result;
}
