// The end of a run: what standard output still holds goes out, and a
// failure to write it is told, as the last line on standard error.
#ifndef TARVO_CLI_RUN_END_H
#define TARVO_CLI_RUN_END_H

#include <string>

#include "cli/console.h"

// Writes out `out` and returns `status`; where standard output could not be
// written, whatever was, says "tarvo: write error: REASON" on `err` and
// returns 1 (or `status`, where it comes first). A run that writes a target
// (`target`, null for none) first says whether it was written, since the
// lines that said so are lost.
int end_run(console& out, console& err, int status,
            const std::string* target = nullptr, bool written = false);

#endif
