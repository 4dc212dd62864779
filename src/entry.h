#ifndef TARVO_ENTRY_H
#define TARVO_ENTRY_H

#include <cstdio>

#include "expansion/setargs.h"
#include "run/run_settings.h"
#include "score/score_entry.h"
#include "text/language.h"
#include "text/text_form.h"

// Where a run writes: its two streams, the texts in `form`, the messages in
// `lang`.
struct run_streams {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  text_form form = text_form::utf8;
  language lang = language::english;
};

// The program's own logic: reads the options of the argument list `args`
// (its entry 0, the program's path, is not used) and runs what they ask
// for: the display, the merge or the dry run (either as JSON too), the
// import or the edit, on the objects start-up made. Returns the exit
// status.
int program_entry(const arg_list& args, run_settings& settings,
                  score_book& working_book, score_book& accumulator,
                  const run_streams& streams);

#endif
