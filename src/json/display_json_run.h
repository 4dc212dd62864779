#ifndef TARVO_JSON_DISPLAY_JSON_RUN_H
#define TARVO_JSON_DISPLAY_JSON_RUN_H

#include "output/console.h"
#include "run/run.h"
#include "score/score_entry.h"

// The display run as one JSON document on `out`, in UTF-8 whatever the
// locale:
//   {"files": [{"path": "...", "status": "ok", "games": [...]}, ...]}
// The status is ok, old_version, damaged, not_score_file or cannot_open,
// the last with its "error"; "games" is empty unless the file is shown. Why
// a file could not be read also goes to `err`. Returns the display run's exit
// status.
int run_json(run& r);

#endif
