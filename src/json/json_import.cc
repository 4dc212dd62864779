#include "json/json_import.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <span>
#include <string>

#include "json/exported_text.h"
#include "json/import_fields.h"
#include "json/json_reader.h"
#include "merge/merge.h"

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

// Whether a stored field is the document's: its bytes, where the document
// gives them, else what it exports as.
template <std::size_t N>
bool is_field(const std::array<char, N>& field, const std::string& exported,
              std::string_view text, const std::optional<stored_bytes>& bytes) {
  return bytes ? field_text(field) == bytes->view() : exported == text;
}

// Stores the document's field: its bytes, where it gives them, else its
// text (store_text).
bool store_field(std::string_view text,
                 const std::optional<stored_bytes>& bytes,
                 std::span<char> field, std::string_view what,
                 const document_place& where, std::size_t at,
                 fault_list& faults) {
  if (!bytes) return store_text(text, field, what, where, at, faults);
  bytes->view().copy(field.data(), field.size());
  return true;
}

// The stored entry for a document entry: the target's own entry of the game
// that is it, the first not yet used, byte for byte; else one made from its
// bytes or texts, NULs after them.
class entry_placer {
 public:
  explicit entry_placer(const game_table& target) : target_(target) {
    for (std::size_t k = 0; k < target.size(); ++k)
      exported_[k] = {exported_field(target[k].name),
                      exported_field(target[k].date)};
  }

  // Whether `e` is the target's entry at `k`: what it exports, and its
  // bytes where the document gives them.
  bool exports_as(std::size_t k, const document_entry& e) const {
    return target_[k].score == e.score && target_[k].time == e.seconds &&
           is_field(target_[k].name, exported_[k].name, e.name, e.name_bytes) &&
           is_field(target_[k].date, exported_[k].date, e.date, e.date_bytes);
  }

  bool place(const document_entry& e, int game, score_entry& out,
             fault_list& faults) {
    for (std::size_t k = 0; k < target_.size(); ++k) {
      if (used_[k] || !exports_as(k, e)) continue;
      used_[k] = true;
      out = target_[k];
      return true;
    }
    out = score_entry{};
    out.score = e.score;
    out.time = e.seconds;
    const bool name =
        store_field(e.name, e.name_bytes, std::span(out.name).first(16), "name",
                    {e.path + ".name", game, e.position}, e.name_at, faults);
    const bool date =
        store_field(e.date, e.date_bytes, std::span(out.date).first(9), "date",
                    {e.path + ".date", game, e.position}, e.date_at, faults);
    return name && date;
  }

  // Tells the faults of a name or date of an entry otherwise at fault that
  // no entry of the game exports: it is stored anew whatever the rest.
  void check(const document_text& t, int game, fault_list& faults) const {
    for (const exported_entry& e : exported_)
      if ((t.is_name ? e.name : e.date) == t.text) return;
    if (!faults.wanted(t.at)) return faults.add(t.at, {});
    score_entry scratch;
    if (t.is_name)
      store_text(t.text, std::span(scratch.name).first(16), "name",
                 {t.path, game, t.rank}, t.at, faults);
    else
      store_text(t.text, std::span(scratch.date).first(9), "date",
                 {t.path, game, t.rank}, t.at, faults);
  }

 private:
  const game_table& target_;
  std::array<exported_entry, rank_count> exported_;
  std::array<bool, rank_count> used_{};
};

// The game's table. One the document leaves as it is, the target's ten
// entries in their order, is the target's, byte for byte; any other is
// ranked as the merge ranks: more points first, then less play time, equal
// ones in document order, and the empty entries that fill it to ten among
// them by the same rule (so that a negative score comes after them).
bool place_game(const document_game& game, const game_table& target,
                game_table& out, fault_list& faults) {
  entry_placer placer(target);
  for (const document_text& t : game.texts_at_fault)
    placer.check(t, game.game, faults);
  bool untouched =
      game.listed_count == rank_count && game.listed.size() == rank_count;
  for (std::size_t k = 0; untouched && k < rank_count; ++k)
    untouched = placer.exports_as(k, game.listed[k]);
  if (untouched) {
    out = target;
    return true;
  }
  std::array<score_entry, rank_count> placed;
  std::size_t n = 0;
  bool fine = true;
  for (const document_entry& e : game.listed) {
    if (e.empty) continue;
    if (n == placed.size()) break;  // more is a fault of the document
    fine = placer.place(e, game.game, placed[n++], faults) && fine;
  }
  std::fill(placed.begin() + static_cast<std::ptrdiff_t>(n), placed.end(),
            empty_entry);
  std::stable_sort(placed.begin(), placed.end(), ranks_before);
  out = placed;
  return fine;
}

void import_into(const document& doc, int game, const fault_adder& more,
                 import_result& result) {
  fault_list faults = doc.faults;
  std::array<game_table, game_count> placed{};
  std::array<bool, game_count> listed{};
  for (std::size_t i = 0; i < doc.games.size(); ++i)
    if (doc.games[i])
      listed[i] =
          place_game(*doc.games[i], result.book[i], placed[i], faults) &&
          doc.games[i]->whole;
  // Only a text read to its end lacks the game: it may come after a fault
  // of the text.
  if (game >= 1 && game <= game_count && doc.parsed && doc.has_games &&
      !doc.games[static_cast<std::size_t>(game - 1)])
    faults.add(
        doc.games_at, {"files[0].games"},
        tr("has no game {game}, which -n{game} selects").with("game", game));
  if (more) more(faults);
  if (!faults.empty()) {
    result.problems = problems_of(doc.text, std::move(faults));
    return;
  }
  for (std::size_t i = 0; i < placed.size(); ++i)
    if (listed[i] && (game == 0 || game == static_cast<int>(i + 1)))
      result.book[i] = placed[i];
}

// "PATH (game 2, rank 6): WHAT", the place told as far as it is known.
message at_document_place(document_place&& place, message&& what) {
  if (place.path.empty()) return std::move(what);
  if (place.game == 0 && place.rank == 0)
    return at_place(std::move(place.path), std::move(what));
  // TRANSLATORS: {path} is a place in a document, such as
  // files[0].games[1].ranking[5]; {game} and {rank} number it as the
  // listing does; {what} is its fault.
  message out = place.game == 0 ? tr("{path} (rank {rank}): {what}")
                : place.rank == 0
                    ? tr("{path} (game {game}): {what}")
                    : tr("{path} (game {game}, rank {rank}): {what}");
  if (place.game != 0) out.with("game", place.game);
  if (place.rank != 0) out.with("rank", place.rank);
  return out.with("path", std::move(place.path)).with("what", std::move(what));
}

}  // namespace

std::vector<import_problem> problems_of(std::string_view text,
                                        fault_list&& faults) {
  const std::size_t found = faults.found();
  std::vector<import_problem> out;
  text_places places(text);
  for (fault_list::fault& f : std::move(faults).by_place())
    out.push_back({places.at(f.at),
                   at_document_place(std::move(f.place), std::move(f.what)),
                   f.at});
  if (found > out.size())
    // TRANSLATORS: after the first 100 faults of a document.
    out.push_back(
        {"", tr("and {count} more")
                 .with("count", static_cast<long long>(found - out.size()))});
  return out;
}

import_result apply_document(const document& doc, const score_book& target,
                             int game, const fault_adder& more) {
  import_result result{target, {}};
  try {
    if (doc.refused)
      result.problems.push_back(*doc.refused);
    else
      import_into(doc, game, more, result);
  } catch (const std::bad_alloc&) {
    result.book = target;
    result.problems.clear();
    result.problems.push_back(out_of_memory_problem());
  }
  return result;
}

import_result import_document(std::string_view text, const score_book& target,
                              int game) {
  return apply_document(read_document(text), target, game);
}
