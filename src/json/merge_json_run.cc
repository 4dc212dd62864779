/*
 * Runs a merge and reports it as one JSON document instead of text lines. The merge runs through a
 * second run object whose console has no stream, and the document is then put together from the
 * target and the merge outcome it leaves behind. The list of sources is built in a buffer of its
 * own and put after the merged part.
 */
#include "json/merge_json_run.h"

#include <vector>

#include "json/json_listing.h"
#include "merge/changes.h"
#include "merge/merge_run.h"
#include "output/notes.h"
#include "output/run_end.h"

namespace {

// Every file read, the target first, with what reading it found.
void append_sources(text_buffer& sources, const run& r, const target& t,
                    const merge_outcome& outcome) {
  const std::vector<std::string>& files = r.settings.files;
  if (t.kind() == target_kind::created)
    append_json_missing_target(sources, files.front());
  else
    append_json_source(sources, true, files.front(), t.as_read().status,
                       message_text(t.read_reason()));
  // Returning here also keeps outcome.sources from being indexed for a refused target.
  if (t.kind() == target_kind::refused) return;
  for (std::size_t i = 1; i < files.size(); ++i) {
    // The outcome's sources leave out the target, so the indexes differ by one: files[1] goes with
    // sources[0].
    const file_read& read = outcome.sources[i - 1].read;
    append_json_source(sources, false, files[i], read.status,
                       message_text(read_reason(files[i], read, true)));
  }
}

}  // namespace

int run_merge_json(run& r) {
  // The document tells what the lines would.
  console lines(nullptr, r.out.form());
  // Only the output console is replaced; err stays the caller's, so reason lines still reach it.
  run quiet{r.settings, r.kind, r.working_book, r.accumulator,
            r.disk,     lines,  r.err};
  target t(quiet);
  const merge_outcome outcome = merge_files(quiet, t);
  const bool refused = t.kind() == target_kind::refused;
  text_buffer sources;
  append_sources(sources, r, t, outcome);
  r.out.put(json_document_start);
  if (!refused) {
    const std::vector<const score_book*> books = merged_books(t, outcome);
    const std::vector<ranking_change> changes =
        ranking_changes(t.book(), r.working_book, books);
    append_json_merged(r.out.text, r.target_path(), r.working_book,
                       r.settings.game, {changes, books, r.settings.files});
  }
  // This closes the array but not the outer object, so the written fields can still follow.
  r.out.put(json_sources_start).put(sources.view()).put("\n]");
  if (r.writes())
    // A save that wrote after a fault tells the fault too.
    append_json_written(r.out.text, t.written(), t.changed(),
                        message_text(t.failure()));
  r.out.put("}\n");
  return end_run(r.out, r.err, t.status(outcome.all_merged),
                 r.writes() ? &r.target_path() : nullptr, t.written());
}
