// The merge run: the listed files read and merged into the first, the
// target, which is written, or printed for a dry run.
#ifndef TARVO_MERGE_MERGE_RUN_H
#define TARVO_MERGE_MERGE_RUN_H

#include <vector>

#include "run/run.h"
#include "score/score_entry.h"
#include "score/score_file.h"
#include "target/target.h"

// A file a merge read besides its target.
struct merged_file {
  file_read read;
  score_book book{};
};

// What a merge read besides its target, and whether it merged all of it.
struct merge_outcome {
  std::vector<merged_file> sources;  // the files after the target
  bool all_merged = true;            // none left out or read only in part
};

// Merges every listed file, the target `t` first, into the accumulator,
// which then holds the result, as does the working book, and saves it to
// the target unless the run is a dry run. The other files are read first;
// a merge that writes then takes the target and holds its lock until the
// result is in place. The lines of the run go to the run's `out` (the
// result of a dry run is not printed), the reason lines to its `err`.
merge_outcome merge_files(run& r, target& t);

// The books of the files merged, the target first, for first_holder: null
// for a file left out and for a target that was missing.
std::vector<const score_book*> merged_books(const target& t,
                                            const merge_outcome& outcome);

// The merge run with its lines, the test output for a dry run, and the
// change list with --changes. Returns the exit status: 0 when every file
// was merged whole and the result written, left as it was or printed, 3
// when it was but a file was left out or read only in part, 1 when nothing
// was written.
int run_merge(run& r);

#endif
