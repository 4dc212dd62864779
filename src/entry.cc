#include "entry.h"

#include <memory>
#include <span>

#include "cli/options.h"
#include "display/display_run.h"
#include "edit/edit_run.h"
#include "edit/edit_session.h"
#include "json/display_json_run.h"
#include "json/import_run.h"
#include "json/merge_json_run.h"
#include "merge/merge_run.h"
#include "output/console.h"
#include "output/exit_status.h"
#include "output/notes.h"
#include "output/run_end.h"
#include "platform/terminal.h"
#include "text/sjis_texts.h"

namespace {

// A command line refused: the line that names why, and for an option that
// cannot be read the way to the help and the usage text.
int refuse(console& messages, const refusal& refused) {
  put_note(messages, refused.line);
  if (refused.with_usage)
    messages.put(try_help_text()).put("\n").put(usage_text());
  messages.finish();
  return refused.status;
}

// The notice that the list is full, before the run: and how many files were
// left out, and the first of them.
void note_list_full(const run_settings& settings, run_kind kind,
                    console& messages) {
  messages.put(texts::too_many_files).put("\n");
  if (settings.left_out != 0)
    put_note(messages, left_out_text(settings.left_out, settings.first_left_out,
                                     merges(kind)));
  messages.finish();
}

// The run the command line asks for.
int run_of_kind(run& r) {
  switch (r.kind) {
    case run_kind::display:
      return run_display(r);
    case run_kind::json_display:
      return run_json(r);
    case run_kind::merge:
    case run_kind::dry_run:
      return run_merge(r);
    case run_kind::merge_json:
    case run_kind::dry_run_json:
      return run_merge_json(r);
    case run_kind::import:
      return run_import(r);
    case run_kind::edit:
      return run_edit(r, *make_edit_session());
    default:
      return status_failed;
  }
}

// Every run: the notice first where the list is full (but under -q where
// no file was left out: it tells of nothing wrong), and files left out end
// it as not done: a display did not show them, a merge did the rest. Under
// -q the lines of a merge, an import or an edit are held for the run's end
// (end_quiet_lines); one that leaves files out fails, and says them as it
// goes.
int run_listed(run& r, bool list_full) {
  const bool quiet = r.settings.quiet && r.settings.left_out == 0;
  if (list_full && !quiet) note_list_full(r.settings, r.kind, r.err);
  if (quiet && (r.kind == run_kind::merge || r.kind == run_kind::import ||
                r.kind == run_kind::edit))
    r.out.hold();
  const int status = run_of_kind(r);
  if (r.settings.left_out == 0) return status;
  return first_of(status, merges(r.kind) ? status_left_out : status_failed);
}

}  // namespace

int program_entry(const arg_list& args, run_settings& settings,
                  score_book& working_book, score_book& accumulator,
                  const run_streams& streams) {
  const auto count = static_cast<std::size_t>(args.arg_count - 1);
  console messages(streams.err, streams.form, streams.lang);
  console listing(streams.out, streams.form, streams.lang);
  const parse_result parsed = parse_options(
      std::span(args.arg_vector + 1, count), settings,
      std::span(args.from_pattern.data() + 1, count), platform::identify_file,
      platform::input_is_terminal(), streams.form);
  platform::real_disk disk;
  run r{settings, parsed.kind, working_book, accumulator,
        disk,     listing,     messages};
  switch (parsed.kind) {
    case run_kind::refused:
      return refuse(messages, parsed.refused);
    case run_kind::usage:
      messages.put(usage_text());
      messages.finish();
      return status_done;
    case run_kind::help:
      listing.put(help_text(streams.form, streams.lang));
      return end_run(listing, messages, status_done);
    case run_kind::version:
      listing.put(version_line).put(version_text()).put("\n");
      return end_run(listing, messages, status_done);
    default:
      return run_listed(r, parsed.list_full);
  }
}
