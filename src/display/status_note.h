#ifndef TARVO_DISPLAY_STATUS_NOTE_H
#define TARVO_DISPLAY_STATUS_NOTE_H

#include "score/load_status.h"
#include "text/sjis_texts.h"

// What the runs write after a file's path for what reading it found: nothing
// for ok, else "…" and the trouble. The two runs spell "not a score file"
// differently, so the caller gives that one.
texts::sjis_text status_note(load_status status,
                             const texts::sjis_text& not_score_file_note);

#endif
