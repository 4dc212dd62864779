// Start-up: the argument list is built from the command text, and the run's
// objects live here and are handed to the entry.
#include <cerrno>
#include <cstdio>
#include <string>

#include "entry.h"
#include "expansion/setargs.h"
#include "expansion/utf8_pattern.h"
#include "output/console.h"
#include "output/exit_status.h"
#include "output/notes.h"
#include "output/run_end.h"
#include "platform/command_text.h"
#include "platform/directory_search.h"
#include "platform/locale.h"
#include "platform/process.h"
#include "text/system_error.h"

namespace {

arg_list build_arguments(int argc, char** argv, text_form form) {
  platform::posix_directory_search search(name_rule_of(form));
  // The options are read from the list built here, so the one that keeps
  // the wildcards as typed is looked for here, where it must stand: first.
  const bool literal = argc > 1 && argv[1] == literal_option;
  return setargv(platform::command_text(argc, argv, literal), search,
                 platform::program_path(), platform::major_version);
}

}  // namespace

int main(int argc, char** argv) {
  // The runs hold their output in large pieces themselves (output/console.h):
  // a buffer of the stream's own would only copy them again. Refused, the
  // stream keeps its buffer, which is right as well.
  (void)std::setvbuf(stdout, nullptr, _IONBF, 0);
  const platform::locale_choice locale = platform::locale_of_environment();
  const text_form form = locale.form;
  const language lang = locale.lang;
  const arg_list args = build_arguments(argc, argv, form);
  // The expansion could not build the list: the run ends before it starts.
  if (args.failure != nullptr) {
    platform::write_stderr_raw("setargv: ");
    platform::write_stderr_raw(args.failure);
    platform::exit_now(status_failed);
  }
  run_settings settings;
  score_book working_book{};
  score_book accumulator{};
  int status = program_entry(args, settings, working_book, accumulator,
                             {stdout, stderr, form, lang});
  // The run wrote out and flushed standard output and told a failure; what
  // is left is the close.
  errno = 0;
  if (std::fclose(stdout) != 0 && status != status_failed) {
    // Standard error is all there is to tell it on.
    const int error = errno != 0 ? errno : EIO;
    console err(stderr, form, lang);
    put_note(err,
             write_error_text(std::string(system_error_text(error, lang))));
    err.finish();
    status = status_failed;
  }
  return status;
}
