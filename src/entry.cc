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

}  // namespace

int program_entry(int arg_count, const char* const* arg_vector,
                  const bool* from_pattern, run_settings& settings,
                  score_book& working_book, score_book& accumulator,
                  std::FILE* out, std::FILE* err, text_form form,
                  language lang) {
  const std::span<const char* const> args(
      arg_vector + 1, static_cast<std::size_t>(arg_count - 1));
  console messages(err, form, lang);
  console listing(out, form, lang);
  const std::span<const bool> names(from_pattern + 1, args.size());
  const parse_result parsed =
      parse_options(args, settings, names, platform::identify_file);
  platform::real_disk disk;
  // Every run: the notice first where the list is full, and files left out
  // end it as not done: a display did not show them, a merge did the rest.
  const auto run = [&](auto&& the_run) {
    if (parsed.list_full) note_list_full(settings, parsed.kind, messages);
    const int status = the_run();
    if (settings.left_out == 0) return status;
    return first_of(status,
                    merges(parsed.kind) ? status_left_out : status_failed);
  };
  switch (parsed.kind) {
    case run_kind::refused:
      return refuse(messages, parsed.refused);
    case run_kind::usage:
      messages.put(usage_text());
      messages.finish();
      return status_done;
    case run_kind::help:
      listing.put(help_text(form, lang));
      return end_run(listing, messages, status_done);
    case run_kind::version:
      listing.put(version_line).put(version_text()).put("\n");
      return end_run(listing, messages, status_done);
    case run_kind::display:
      return run([&] {
        return run_display(disk, settings, working_book, listing, messages);
      });
    case run_kind::json_display:
      return run([&] {
        return run_json(disk, settings, working_book, listing, messages);
      });
    case run_kind::merge:
    case run_kind::dry_run:
      return run([&] {
        return run_merge(disk, settings, working_book, accumulator, listing,
                         messages);
      });
    case run_kind::merge_json:
    case run_kind::dry_run_json:
      return run([&] {
        return run_merge_json(disk, settings, working_book, accumulator,
                              listing, messages);
      });
    case run_kind::import:
      return run([&] {
        return run_import(disk, settings, working_book, listing, messages);
      });
    case run_kind::edit:
      return run([&] {
        const std::unique_ptr<edit_session> session = make_edit_session(disk);
        return run_edit(settings, *session, listing, messages);
      });
  }
  return status_failed;
}
