#ifndef TARVO_ENTRY_H
#define TARVO_ENTRY_H

#include <cstdio>

#include "run/run_settings.h"
#include "score/score_entry.h"
#include "text/language.h"
#include "text/text_form.h"

// The program's own logic: reads the options and runs what they ask for:
// the display, the merge or the dry run (either as JSON too), the import or
// the edit. arg_vector[0] is the program's path and is not used;
// from_pattern[i] tells that argument i is a name a pattern gave. The texts
// go out in `form`, the messages in `lang`. Returns the exit status.
int program_entry(int arg_count, const char* const* arg_vector,
                  const bool* from_pattern, run_settings& settings,
                  score_book& working_book, score_book& accumulator,
                  std::FILE* out, std::FILE* err, text_form form,
                  language lang = language::english);

#endif
