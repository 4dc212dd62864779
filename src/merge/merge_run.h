// The merge run: the listed files read and merged into the first, the
// target, which is written, or printed for a dry run.
#ifndef TARVO_MERGE_MERGE_RUN_H
#define TARVO_MERGE_MERGE_RUN_H

#include <string>
#include <vector>

#include "merge/changes.h"
#include "output/console.h"
#include "platform/disk.h"
#include "run/run_settings.h"
#include "score/score_codec.h"
#include "score/score_entry.h"
#include "target/target_save.h"

// A file a merge read, as reading it found it.
struct merged_file {
  load_status status = load_status::cannot_open;
  int error = 0;
  read_extent extent;
  score_book book{};
};

// What a merge found and did.
struct merge_outcome {
  taken_target target;  // refused: nothing was merged
  score_book before{};  // the target as read; empty where it was missing
  std::vector<merged_file> sources;  // the files after the target
  bool all_merged = true;            // no file left out
  bool written = false;              // the target was replaced or created
  bool changed = false;    // a merge that writes: the result is not the target
  bool delivered = false;  // written, left as it was, or printed
  std::string error;       // why the target was not written, in UTF-8
};

// Merges every listed file, the target first, into the accumulator, which
// then holds the result, and writes it to the target unless test_output is
// set; a result that leaves the target as it was is not written. The other
// files are read first; a merge that writes then takes the target
// (platform::score_target) and holds its lock until the result is in place.
// The lines of the run go to `lines` (the result of a dry run is not
// printed), the reason lines to `err`.
merge_outcome merge_files(platform::disk& disk, const run_settings& settings,
                          score_book& working_book, score_book& accumulator,
                          console& lines, console& err);

// The books of the files merged, the target first, for first_holder: null
// for a file left out and for a target that was missing.
std::vector<const score_book*> merged_books(const merge_outcome& outcome);

// The exit status of a merge that found and did `outcome`.
int merge_status(const merge_outcome& outcome);

// The merge run with its lines, the test output with test_output, and the
// change list with settings.changes. Returns the exit status: 0 when every
// file was merged whole and the result written, left as it was or printed,
// 3 when it was but a file was left out or read only in part, 1 when
// nothing was written.
int run_merge(platform::disk& disk, const run_settings& settings,
              score_book& working_book, score_book& accumulator, console& out,
              console& err);

#endif
