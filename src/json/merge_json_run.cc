/*
 * Runs the merge first, keeping its lines out of `out`, then builds one JSON document from the
 * outcome it returns. The entries for the sources gather in a buffer of their own, since they
 * follow the merged games in the document; what was written comes last, and only when test_output
 * is not set. A refused target leaves out the games and the other sources, but the document is
 * still closed.
 */
#include "json/merge_json_run.h"

#include <cstring>
#include <vector>

#include "json/json_listing.h"
#include "merge/changes.h"
#include "merge/merge.h"
#include "merge/merge_run.h"
#include "output/exit_status.h"
#include "output/notes.h"
#include "output/run_end.h"

namespace {

void append_target(text_buffer& sources, const std::string& path,
                   const taken_target& taken) {
  // The kind is tested before the status, so a created target is told as missing whatever its load
  // status says.
  if (taken.kind == target_kind::created)
    append_json_missing_target(sources, path);
  else if (taken.status == load_status::damaged)
    append_json_source(sources, true, path, taken.status,
                       message_text(loss_reason(path, taken.extent, true)));
  else
    append_json_source(sources, true, path, taken.status, taken.reason);
}

}  // namespace

int run_merge_json(platform::disk& disk, const run_settings& settings,
                   score_book& working_book, score_book& accumulator,
                   console& out, console& err) {
  // The document tells what the lines would.
  console lines(nullptr, out.form());
  const merge_outcome outcome =
      merge_files(disk, settings, working_book, accumulator, lines, err);
  const bool writes = (settings.mode_flags & test_output) == 0;
  const bool refused = outcome.target.kind == target_kind::refused;
  const std::string& target = settings.files.front();
  text_buffer sources;
  append_target(sources, target, outcome.target);
  if (!refused) {
    for (std::size_t i = 1; i < settings.files.size(); ++i) {
      // The target, files[0], has no entry in outcome.sources, so files[1] pairs with sources[0]
      // and files[2] with sources[1].
      const merged_file& file = outcome.sources[i - 1];
      append_json_source(
          sources, false, settings.files[i], file.status,
          file.status == load_status::cannot_open ? std::strerror(file.error)
          : file.status == load_status::damaged
              ? message_text(loss_reason(settings.files[i], file.extent, true))
              : "");
    }
  }
  out.put(json_document_start);
  if (!refused) {
    const std::vector<const score_book*> books = merged_books(outcome);
    const std::vector<ranking_change> changes =
        ranking_changes(outcome.before, working_book, books);
    append_json_merged(out.text, target, working_book, settings.game,
                       {changes, books, settings.files});
  }
  out.put(json_sources_start).put(sources.view()).put("\n]");
  if (writes)
    append_json_written(out.text, outcome.written, outcome.changed,
                        outcome.delivered ? "" : outcome.error);
  out.put("}\n");
  // A refused target gives status_failed without asking merge_status; under test_output end_run
  // gets a null target.
  return end_run(out, err, refused ? status_failed : merge_status(outcome),
                 writes ? &target : nullptr, outcome.written);
}
