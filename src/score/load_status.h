#ifndef TARVO_SCORE_LOAD_STATUS_H
#define TARVO_SCORE_LOAD_STATUS_H

// What reading a score file found. The values are those the games use.
enum class load_status {
  ok = 0,              // all 70 records read and valid
  cannot_open = 1,     // the file could not be opened or read
  damaged = 2,         // a later record is bad, or a game was cut short
  old_version = 3,     // the file ended at a game boundary: an older layout
  not_score_file = 4,  // the first record is missing or bad
};

#endif
