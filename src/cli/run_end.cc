/*
 * Finishes standard output first, because its outcome decides both what standard error still has
 * to say and whether the caller's status stands or is combined with a failure.
 */
#include "cli/run_end.h"

#include <string>

#include "cli/exit_status.h"
#include "cli/notes.h"
#include "cli/options.h"
#include "text/system_error.h"

int end_run(console& out, console& err, int status, const std::string* target,
            bool written) {
  if (out.finish()) {
    err.finish();
    return status;
  }
  if (target != nullptr)
    put_note(err, *target,
             written ? target_written_text() : target_not_written_text());
  put_note(err, write_error_text(
                    std::string(system_error_text(out.error(), err.lang()))));
  err.finish();
  return first_of(status, status_failed);
}
