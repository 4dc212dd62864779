// What every run is handed: the command line's settings and kind, the two
// books start-up makes, the disk, and the two streams. Each run is a short
// script over it.
#ifndef TARVO_RUN_RUN_H
#define TARVO_RUN_RUN_H

#include <string>

#include "output/console.h"
#include "platform/disk.h"
#include "run/run_kind.h"
#include "run/run_settings.h"
#include "score/score_entry.h"

struct run {
  const run_settings& settings;
  run_kind kind;
  score_book& working_book;  // every file is read into it
  score_book& accumulator;   // the merge's result
  platform::disk& disk;
  console& out;  // the run's lines, or its document
  console& err;  // the notes

  // The runs that write their first file: the merge, the import and the
  // edit, not the dry run.
  bool writes() const {
    return kind == run_kind::merge || kind == run_kind::merge_json ||
           kind == run_kind::import || kind == run_kind::edit;
  }
  // The file a merge, an import or an edit writes: the first listed.
  const std::string& target_path() const { return settings.files.front(); }
};

#endif
