#ifndef TARVO_JSON_IMPORT_RUN_H
#define TARVO_JSON_IMPORT_RUN_H

#include "output/console.h"
#include "run/run.h"
#include "score/score_entry.h"

// Puts the rankings of the document settings.import_path ("-": standard
// input) into the one listed file, which is taken, reported and written as
// a merge's target is: every game the document lists, or the one -n
// selects. A document at fault is told line by line on `err`, and nothing
// is written. Returns the exit status: 0 when the rankings are in place, 3
// when they are, over a damaged file, 1 otherwise.
int run_import(run& r);

#endif
