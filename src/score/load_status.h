#ifndef TARVO_SCORE_LOAD_STATUS_H
#define TARVO_SCORE_LOAD_STATUS_H

#include <string_view>

// What reading a score file found. The values are those the games use.
enum class load_status {
  ok = 0,              // all 70 records read and valid
  cannot_open = 1,     // the file could not be opened or read
  damaged = 2,         // a record is bad, or a game was cut short
  old_version = 3,     // the file ended at a game boundary: an older layout
  not_score_file = 4,  // the first record is missing, or bad and too few of
                       // the others hold (decode_score_book)
};

// The status as data names it (the JSON document's "status"): ok,
// cannot_open, damaged, old_version or not_score_file.
constexpr std::string_view status_name(load_status status) {
  switch (status) {
    case load_status::ok:
      return "ok";
    case load_status::cannot_open:
      return "cannot_open";
    case load_status::damaged:
      return "damaged";
    case load_status::old_version:
      return "old_version";
    case load_status::not_score_file:
      return "not_score_file";
  }
  return "cannot_open";
}

#endif
