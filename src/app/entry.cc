/*
 * Parses the arguments, answers those that need no run (help, version, usage and refusals), and
 * passes the rest to one of the runs. Two consoles carry the output: `listing` for what was asked
 * for, `messages` for notes and refusals. The settings filled in by parse_options alone decide
 * which run is taken.
 */
#include "app/entry.h"

#include <span>

#include "app/console.h"
#include "app/display_run.h"
#include "app/edit_run.h"
#include "app/edit_session.h"
#include "app/import_run.h"
#include "app/json_run.h"
#include "app/merge_json_run.h"
#include "app/merge_run.h"
#include "app/options.h"
#include "text/sjis_texts.h"

namespace {

// Writes one text to the console and ends the program with `status`, or 1
// when the text could not be written.
int say(console& to, std::string_view text, int status) {
  to.put(text);
  return to.finish() ? status : 1;
}

}  // namespace

int program_entry(int arg_count, const char* const* arg_vector,
                  const bool* from_pattern, run_settings& settings,
                  score_book& working_book, score_book& accumulator,
                  std::FILE* out, std::FILE* err, text_form form) {
  // The program's own name is skipped, so arg_count must be at least 1.
  const std::span<const char* const> args(
      arg_vector + 1, static_cast<std::size_t>(arg_count - 1));
  console messages(err, form);
  console listing(out, form);
  // Shifted by one like the arguments, so that names[i] tells about args[i].
  const std::span<const bool> names(from_pattern + 1, args.size());
  const parse_outcome outcome =
      parse_options(args, settings, names, platform::identify_file);
  switch (outcome) {
    case parse_outcome::usage:
      messages.put(usage_text);
      // The result is not looked at here or in the refusals below: their exit status is fixed.
      messages.finish();
      return 0;
    case parse_outcome::help:
      return say(listing, help_text, 0);
    case parse_outcome::version:
      return say(listing, version_text, 0);
    case parse_outcome::edit_refused:
      messages.put(edit_refused_text);
      messages.finish();
      return 2;
    case parse_outcome::changes_alone:
      messages.put(changes_alone_text);
      messages.finish();
      return 2;
    case parse_outcome::bad_wait:
      messages.put(bad_wait_text);
      messages.finish();
      return 2;
    case parse_outcome::import_twice:
    case parse_outcome::import_no_document:
    case parse_outcome::import_with_merge:
    case parse_outcome::import_with_json:
    case parse_outcome::import_one_file:
      messages.put(import_refusal_text(outcome));
      messages.finish();
      return 2;
    // The one outcome that prints a message and still goes on to the run.
    case parse_outcome::run_notice:
      messages.put(texts::too_many_files).put("\n");
      messages.finish();
      break;
    case parse_outcome::run:
      break;
  }
  // parse_options refuses --edit with --json, --import or -m, and --import with --json or -m, so
  // these first two tests take no run away from those below.
  if (settings.edit) {
    const std::unique_ptr<edit_session> session = make_edit_session();
    return run_edit(settings, *session, listing, messages);
  }
  if (settings.import)
    return run_import(settings, working_book, listing, messages);
  // Zero mode_flags means no -m: --json alone lists the files, while with -mt it prints the merge.
  if (settings.json && settings.mode_flags == 0)
    return run_json(settings, working_book, listing, messages);
  if (settings.json)
    return run_merge_json(settings, working_book, accumulator, listing,
                          messages);
  if (settings.mode_flags == 0)
    return run_display(settings, working_book, listing, messages);
  return run_merge(settings, working_book, accumulator, listing, messages);
}
