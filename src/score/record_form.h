// The form of an entry as the games and tarvo's import write it. Past a
// record that fails its checksum, the checksum alone is too weak a proof
// (one random record in 256 holds it), so a record there is taken only
// where it has this form too.
#ifndef TARVO_SCORE_RECORD_FORM_H
#define TARVO_SCORE_RECORD_FORM_H

#include "score/score_entry.h"

// 1 to 16 bytes of text before the terminator (or the whole 16), each
// character one CP932 maps and none a control character (DEL is none, as
// for --import); the bytes after the terminator are anything.
bool name_has_form(const score_entry& e);

// Less than a day: 0 to 86399 seconds, 23:59:59 the empty slot's.
constexpr bool time_has_form(const score_entry& e) {
  return e.time >= 0 && e.time < 86400;
}

// "'YY/MM/DD": an apostrophe, then three two-digit numbers parted by
// slashes, all nine bytes ('00/00/00 the empty slot's).
constexpr bool date_has_form(const score_entry& e) {
  const auto digit = [&e](int i) {
    return e.date[i] >= '0' && e.date[i] <= '9';
  };
  return e.date[0] == '\'' && e.date[3] == '/' && e.date[6] == '/' &&
         digit(1) && digit(2) && digit(4) && digit(5) && digit(7) && digit(8);
}

// The points are any 16-bit number, the key byte any byte: neither has a
// form of its own.
inline bool has_game_form(const score_entry& e) {
  return time_has_form(e) && date_has_form(e) && name_has_form(e);
}

#endif
