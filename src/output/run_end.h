// The end of a run: what standard output still holds goes out, and a
// failure to write it is told, as the last line on standard error.
#ifndef TARVO_OUTPUT_RUN_END_H
#define TARVO_OUTPUT_RUN_END_H

#include <string>

#include "output/console.h"
#include "text/message.h"

// The end of the hold on a run's lines under -q (console::hold): they are
// dropped where the run did all it was asked (`status` 0), else written as
// they would have been. A run ends it before what it was asked to print
// (the change list); end_run ends it where the run has not.
void end_quiet_lines(console& out, int status);

// Writes out `out` and returns `status`; where standard output could not be
// written, whatever was, says "tarvo: write error: REASON" on `err` and
// returns 1 (or `status`, where it comes first). A run that writes a target
// (`target`, null for none) first says whether it was written, since the
// lines that said so are lost.
int end_run(console& out, console& err, int status,
            const std::string* target = nullptr, bool written = false);

// The end of a run whose standard output could not be written: whether its
// target was written, after "tarvo: TARGET: ", then "tarvo: " and the
// error.
message target_written_text();
message target_not_written_text();
message write_error_text(std::string reason);

#endif
