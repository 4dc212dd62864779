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

class fault_list {
 public:
  struct fault {
    std::size_t at = 0;
    std::size_t order = 0;  // among faults at one place, as found
    message what;
  };

  // Whether a fault at `at` would be kept; one that would not need not
  // have its message made.
  bool wanted(std::size_t at) const {
    return kept_.size() < most_faults || at < kept_.front().at;
  }

  void add(std::size_t at, message what) {
    ++found_;
    if (!wanted(at)) return;
    kept_.push_back({at, found_, std::move(what)});
    std::push_heap(kept_.begin(), kept_.end(), before);
    if (kept_.size() > most_faults) {
      std::pop_heap(kept_.begin(), kept_.end(), before);
      kept_.pop_back();
    }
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
