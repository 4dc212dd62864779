#ifndef TARVO_APP_MERGE_JSON_RUN_H
#define TARVO_APP_MERGE_JSON_RUN_H

#include "app/console.h"
#include "app/run_settings.h"
#include "score/score_entry.h"

// The merge's dry run (-mt) as one JSON document on `out`, in UTF-8
// whatever the locale: the files are read and merged as -mt does, and
// nothing is locked or written.
//   {"files": [{"path": TARGET, "status": "merged", "games": [...]}],
//    "sources": [{"path": TARGET, "status": "ok"}, ...]}
// "sources" holds every file read, the target first ("missing" when it does
// not exist). A target the merge refuses leaves "files" empty and ends the
// sources. Why a file could not be read goes to `err`. Returns -mt's exit
// status.
int run_merge_json(const run_settings& settings, score_book& working_book,
                   score_book& accumulator, console& out, console& err);

#endif
