/*
 * Ends a run by finishing its output: if that fails, the messages tell whether a target was
 * written and why the output failed, and status_failed joins the status.
 */
#include "app/run_end.h"

#include <cstring>

#include "app/exit_status.h"
#include "app/options.h"

int end_run(console& out, console& err, int status, const std::string* target,
            bool written) {
  if (out.finish()) {
    err.finish();
    return status;
  }
  if (target != nullptr)
    err.put("tarvo: ").put_raw_path(*target).put(
        written ? target_written_text : target_not_written_text);
  err.put(write_error_text).put(std::strerror(out.error())).put("\n");
  err.finish();
  return first_of(status, status_failed);
}
