#ifndef TARVO_JSON_MERGE_JSON_RUN_H
#define TARVO_JSON_MERGE_JSON_RUN_H

#include "output/console.h"
#include "run/run.h"
#include "score/score_entry.h"

// The merge as one JSON document on `out`, in UTF-8 whatever the locale,
// instead of its lines: the files are read, merged and, without
// test_output, written as the merge does.
//   {"files": [{"path": TARGET, "status": "merged", "games": [...]}],
//    "sources": [{"path": TARGET, "status": "ok"}, ...]}
// "sources" holds every file read, the target first ("missing" when it does
// not exist). A target the merge refuses leaves "files" empty and ends the
// sources. A merge that writes adds "written", "changed" and, where the
// target was not written, "error". The reason lines go to `err`. Returns
// the merge's exit status.
int run_merge_json(run& r);

#endif
