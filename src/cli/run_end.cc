#include "cli/run_end.h"

#include <string>

#include "cli/exit_status.h"
#include "cli/options.h"
#include "text/system_error.h"

int end_run(console& out, console& err, int status, const std::string* target,
            bool written) {
  if (out.finish()) {
    err.finish();
    return status;
  }
  if (target != nullptr)
    err.put("tarvo: ")
        .put_raw_path(*target)
        .put(": ")
        .put(written ? target_written_text() : target_not_written_text())
        .put("\n");
  err.put("tarvo: ")
      .put(write_error_text(
          std::string(system_error_text(out.error(), err.lang()))))
      .put("\n");
  err.finish();
  return first_of(status, status_failed);
}
