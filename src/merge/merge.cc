#include "merge/merge.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "text/sjis_texts.h"

// The merge runs once for every game of every file merged, so it walks the
// merged ranking an entry at a time and stops at the tenth kept, pointing
// at the entries rather than copying them until they are placed.

namespace {

// A name as a stored field holds it, to compare with same_field.
constexpr std::array<char, 17> name_field(std::string_view text) {
  std::array<char, 17> field{};
  for (std::size_t i = 0; i < text.size(); ++i) field[i] = text[i];
  return field;
}

constexpr auto nobody_field = name_field(texts::nobody.sjis);
constexpr auto no_name_field = name_field(texts::no_name.sjis);

// The two rankings interleaved, best first; an identical result at the
// heads of both enters once, and on equal points and play time the
// accumulated entry goes first.
class interleaving {
 public:
  interleaving(const game_table& w, const game_table& a)
      : w_(w.data()),
        w_end_(w.data() + w.size()),
        a_(a.data()),
        a_end_(a.data() + a.size()) {}

  // The next entry, or nullptr after the last.
  const score_entry* next() {
    if (w_ == w_end_ && a_ == a_end_) return nullptr;
    if (a_ == a_end_) return w_++;
    if (w_ == w_end_) return a_++;
    if (same_entry(*w_, *a_)) {
      ++a_;
      return w_++;
    }
    if (ranks_before(*w_, *a_)) return w_++;
    return a_++;
  }

 private:
  // The next of each ranking, and its end.
  const score_entry* w_;
  const score_entry* w_end_;
  const score_entry* a_;
  const score_entry* a_end_;
};

// The entries kept so far, in their order.
class kept_entries {
 public:
  void keep(const score_entry* e) {
    points_ |= point_bit(*e);
    entries_[count_++] = e;
  }
  std::size_t count() const { return count_; }
  const score_entry& operator[](std::size_t k) const { return *entries_[k]; }
  // False when no entry kept has e's points, so that none is the same
  // result: a bit for each value of the points modulo 64 spares the look
  // at each kept entry for nearly every candidate.
  bool may_hold(const score_entry& e) const {
    return (points_ & point_bit(e)) != 0;
  }

 private:
  static std::uint64_t point_bit(const score_entry& e) {
    return std::uint64_t{1} << (static_cast<std::uint16_t>(e.score) & 63);
  }

  std::array<const score_entry*, rank_count> entries_;  // [0, count_)
  std::size_t count_ = 0;
  std::uint64_t points_ = 0;
};

// Whether `e`, next in the merged ranking, is left out, given the entries
// kept before it. Tied results can meet out of step: X, Z on one side and
// Z, X on the other interleave to X, Z, X. A result already kept is kept
// once, wherever it stands again, so that syncing two files both ways does
// not breed copies. A result left out for any reason repeats one kept, or
// is left out by its name again, so comparing with the kept ones suffices.
// The placeholder is never left out, an empty name always.
bool left_out(const score_entry& e, const kept_entries& kept,
              std::uint16_t mode_flags) {
  if (e.name[0] == '\0') return true;
  if ((mode_flags & drop_no_name) != 0 && same_field(e.name, no_name_field))
    return true;
  if (same_field(e.name, nobody_field)) return false;
  const bool by_name = (mode_flags & one_per_name) != 0;
  if (!by_name && !kept.may_hold(e)) return false;
  for (std::size_t k = 0; k < kept.count(); ++k) {
    if (same_entry(kept[k], e)) return true;
    if (by_name && same_field(kept[k].name, e.name)) return true;
  }
  return false;
}

}  // namespace

void merge_game(const game_table& working, game_table& accumulated,
                std::uint16_t mode_flags) {
  // The result replaces `accumulated`, which the merge still reads.
  const game_table before = accumulated;
  interleaving merged(working, before);
  kept_entries kept;
  while (kept.count() < rank_count) {
    const score_entry* e = merged.next();
    if (e == nullptr) break;
    if (!left_out(*e, kept, mode_flags)) kept.keep(e);
  }
  for (std::size_t r = 0; r < accumulated.size(); ++r)
    accumulated[r] = r < kept.count() ? kept[r] : empty_entry;
}

void merge_books(const score_book& working, score_book& accumulated, int game,
                 std::uint16_t mode_flags) {
  for (int g = 1; g <= game_count; ++g) {
    if (game != 0 && game != g) continue;
    merge_game(working[g - 1], accumulated[g - 1], mode_flags);
  }
}
