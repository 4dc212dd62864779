// What a command line asks for: which run, or which end without one.
#ifndef TARVO_RUN_RUN_KIND_H
#define TARVO_RUN_RUN_KIND_H

#include "text/message.h"

// The run kind is the entry's book: it is made once, after the last
// argument, from all the options together, and the entry switches on it.
// The bits -m sets stay in mode_flags, in the merge's room (merge/merge.h),
// since the merge and its run are what read them.
enum class run_kind {
  refused,       // the command line is refused, as the refusal says
  usage,         // no file: the usage text on standard error
  help,          // --help
  version,       // --version
  display,       // the files shown
  json_display,  // --json: the files as one JSON document
  merge,         // -m: merged into the first file
  merge_json,    // -m --json: merged, and the result as JSON
  dry_run,       // -mt: merged and printed, nothing written
  dry_run_json,  // -mt --json: the dry run as JSON
  import,        // --import DOC
  edit,          // --edit
};

// The runs that merge the files into the first.
constexpr bool merges(run_kind kind) {
  return kind == run_kind::merge || kind == run_kind::merge_json ||
         kind == run_kind::dry_run || kind == run_kind::dry_run_json;
}

// A command line refused: its exit status, the line that names why
// (without "tarvo: " and the line end), and whether the way to the help
// and the usage text follow it, as they do for an option that cannot be
// read.
struct refusal {
  int status = 0;
  message line;
  bool with_usage = false;
};

struct parse_result {
  run_kind kind = run_kind::usage;
  refusal refused;         // with run_kind::refused
  bool list_full = false;  // a run: the notice that the list is full first
};

#endif
