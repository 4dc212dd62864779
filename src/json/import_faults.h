// The faults of a document as its reader finds them: each at its place (a
// byte offset), the first `most_faults` by place kept, the rest counted, so
// that a document of a million faults costs no more than one of a hundred.
#ifndef TARVO_JSON_IMPORT_FAULTS_H
#define TARVO_JSON_IMPORT_FAULTS_H

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "text/message.h"

inline constexpr std::size_t most_faults = 100;

// Where in the document a fault is: its path ("files[0].games[1].ranking[5]"
// or "" for the text itself), and the game and rank the listing numbers it
// by: the game's number from its "game" key, the rank from the entry's place
// in its ranking; 0 where it is in none, or the game's number is not known.
struct document_place {
  std::string path;
  int game = 0;
  int rank = 0;
};

class fault_list {
 public:
  struct fault {
    std::size_t at = 0;
    std::size_t order = 0;  // among faults at one place, as found
    document_place place;
    message what;
  };

  // Whether a fault at `at` would be kept; one that would not need not
  // have its message made.
  [[gnu::always_inline]] bool wanted(std::size_t at) const {
    return kept_.size() < most_faults || at < kept_.front().at;
  }

  void add(std::size_t at, document_place place, message what) {
    ++found_;
    if (!wanted(at)) return;
    kept_.push_back({at, found_, std::move(place), std::move(what)});
    std::push_heap(kept_.begin(), kept_.end(), before);
    if (kept_.size() > most_faults) {
      std::pop_heap(kept_.begin(), kept_.end(), before);
      kept_.pop_back();
    }
  }
  // One of the text itself, or one not wanted, counted alone.
  void add(std::size_t at, message what) { add(at, {}, std::move(what)); }
  // Those that are not wanted: counted, their places and messages never
  // made.
  void count_one() { ++found_; }
  void count(std::size_t faults) { found_ += faults; }

  // Gives the faults found after the first `found` that are in a game and
  // lack its number the game's number, read after them.
  void name_game(std::size_t found, int game) {
    for (fault& f : kept_)
      if (f.order > found && f.place.game == 0 && !f.place.path.empty())
        f.place.game = game;
  }

  bool empty() const { return found_ == 0; }
  std::size_t found() const { return found_; }

  // The faults kept, by place.
  std::vector<fault> by_place() && {
    std::sort(kept_.begin(), kept_.end(), before);
    return std::move(kept_);
  }

 private:
  static bool before(const fault& a, const fault& b) {
    return a.at != b.at ? a.at < b.at : a.order < b.order;
  }

  std::vector<fault> kept_;  // a heap, the last by place first
  std::size_t found_ = 0;
};

#endif
