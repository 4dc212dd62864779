#ifndef TARVO_APP_MERGE_RUN_H
#define TARVO_APP_MERGE_RUN_H

#include "app/console.h"
#include "app/run_settings.h"
#include "score/score_entry.h"

// Merges every listed file, the target first, into the accumulator and
// writes the result to the target, or with test_output prints it. The
// other files are read first; a merge that writes then takes the target
// (platform::score_target) and holds its lock until the result is in place;
// notes about it go to `err`. Returns the exit status: 0 when every file
// was merged whole and the result written or printed, 3 when it was but a
// file was left out or read only in part, 1 when nothing was written.
int run_merge(const run_settings& settings, score_book& working_book,
              score_book& accumulator, console& out, console& err);

#endif
