#ifndef TARVO_APP_STATUS_NOTE_H
#define TARVO_APP_STATUS_NOTE_H

#include <string_view>

#include "score/load_status.h"

// What the runs write after a file's path for what reading it found: nothing
// for ok, else "…" and the trouble. The two runs spell "not a score file"
// differently, so the caller gives that one.
std::string_view status_note(load_status status,
                             std::string_view not_score_file_note);

#endif
