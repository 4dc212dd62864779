/*
 * Settles the held lines, writes out standard output, and turns a failure there into closing notes
 * and an exit status.
 */
#include "output/run_end.h"

#include <string>
#include <utility>

#include "output/exit_status.h"
#include "output/notes.h"
#include "text/system_error.h"

void end_quiet_lines(console& out, int status) {
  // Does nothing once the hold has ended, so end_run may call it after a run already has.
  if (out.held()) out.let_go(status != status_done);
}

int end_run(console& out, console& err, int status, const std::string* target,
            bool written) {
  // Must precede finish, so that lines let go here are covered by its result.
  end_quiet_lines(out, status);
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

message target_written_text() { return tr("written"); }
message target_not_written_text() { return tr("nothing written"); }
message write_error_text(std::string reason) {
  return tr("write error: {reason}").with("reason", std::move(reason));
}
