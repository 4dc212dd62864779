/*
 * Carries a command line from its arguments to the exit status. program_entry parses the options
 * and answers at once the outcomes that need no run: usage, help, version and the refusals. For
 * the rest it passes the filled settings to run, which hands over to one of the edit, import,
 * display or merge runs. What was asked for goes to listing on out; notices and refusals go to
 * messages on err.
 */
#include "cli/entry.h"

#include <span>

#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/options.h"
#include "cli/run_end.h"
#include "display/display_run.h"
#include "edit/edit_run.h"
#include "edit/edit_session.h"
#include "json/import_run.h"
#include "json/json_run.h"
#include "json/merge_json_run.h"
#include "merge/merge_run.h"
#include "text/sjis_texts.h"

namespace {

// A command line refused: the line that names why, and for an option that
// cannot be read the way to the help and the usage text.
int refuse(console& messages, const message& line, bool slip) {
  messages.put("tarvo: ").put(line).put("\n");
  if (slip) messages.put(try_help_text()).put("\n").put(usage_text());
  messages.finish();
  return status_refused;
}

// Declared ahead so that program_entry can come first; the definition below must stay in an
// unnamed namespace to be this same function.
int run(const run_settings& settings, score_book& working_book,
        score_book& accumulator, console& listing, console& messages);

}  // namespace

int program_entry(int arg_count, const char* const* arg_vector,
                  const bool* from_pattern, run_settings& settings,
                  score_book& working_book, score_book& accumulator,
                  std::FILE* out, std::FILE* err, text_form form,
                  language lang) {
  // Entry 0 is the program's path. It is skipped here and in names alike, so that both spans keep
  // the same index for an argument. arg_count must be at least 1, or the size would wrap.
  const std::span<const char* const> args(
      arg_vector + 1, static_cast<std::size_t>(arg_count - 1));
  console messages(err, form, lang);
  console listing(out, form, lang);
  const std::span<const bool> names(from_pattern + 1, args.size());
  const parse_outcome outcome =
      parse_options(args, settings, names, platform::identify_file);
  switch (outcome) {
    case parse_outcome::usage:
      messages.put(usage_text());
      messages.finish();
      return status_done;
    case parse_outcome::help:
      listing.put(help_text(form, lang));
      // Help and version are output that was asked for, so end_run lets a failed write show in the
      // status.
      return end_run(listing, messages, status_done);
    case parse_outcome::version:
      listing.put(version_line).put(version_text()).put("\n");
      return end_run(listing, messages, status_done);
    case parse_outcome::slip:
      return refuse(messages, settings.slip, true);
    case parse_outcome::edit_refused:
      return refuse(messages, edit_refused_text(), false);
    case parse_outcome::changes_alone:
      return refuse(messages, changes_alone_text(), false);
    case parse_outcome::import_twice:
    case parse_outcome::import_with_merge:
    case parse_outcome::import_with_json:
    case parse_outcome::import_one_file:
      return refuse(messages, import_refusal_text(outcome), false);
    case parse_outcome::run_notice:
      messages.put(texts::too_many_files).put("\n");
      // The list can be full with nothing left out; the first line then stands alone.
      if (settings.left_out != 0)
        messages.put("tarvo: ")
            .put(left_out_text(settings.left_out, settings.first_left_out,
                               settings.mode_flags != 0))
            .put("\n");
      messages.finish();
      break;
    case parse_outcome::run:
      break;
  }
  const int status =
      run(settings, working_book, accumulator, listing, messages);
  // Files left out: a display did not show them, a merge did the rest.
  if (settings.left_out == 0) return status;
  return first_of(status,
                  settings.mode_flags != 0 ? status_left_out : status_failed);
}

namespace {

int run(const run_settings& settings, score_book& working_book,
        score_book& accumulator, console& listing, console& messages) {
  // disk comes before the session made from it and so is destroyed after it.
  platform::real_disk disk;
  // The order of the tests matters: edit and import are settled before json and mode_flags are
  // looked at. After them, mode_flags of 0 means a display and anything else a merge, and json
  // picks the form of either.
  if (settings.edit) {
    const std::unique_ptr<edit_session> session = make_edit_session(disk);
    return run_edit(settings, *session, listing, messages);
  }
  if (settings.import)
    return run_import(disk, settings, working_book, listing, messages);
  if (settings.json && settings.mode_flags == 0)
    return run_json(disk, settings, working_book, listing, messages);
  if (settings.json)
    return run_merge_json(disk, settings, working_book, accumulator, listing,
                          messages);
  if (settings.mode_flags == 0)
    return run_display(disk, settings, working_book, listing, messages);
  return run_merge(disk, settings, working_book, accumulator, listing,
                   messages);
}

}  // namespace
