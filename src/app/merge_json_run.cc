#include "app/merge_json_run.h"

#include <cerrno>
#include <cstring>

#include "app/exit_status.h"
#include "app/notes.h"
#include "app/run_end.h"
#include "ranking/json_listing.h"
#include "ranking/merge.h"
#include "score/score_file.h"

namespace {

// partly: merged as far as it could be read.
enum class read_result { merged, partly, left_out, missing };

// Reads one file into the book and adds it to the sources, as -mt reads a
// source; a target that does not exist is a missing one.
read_result read_file(const std::string& path, bool is_target, score_book& book,
                      text_buffer& sources, console& out, console& err) {
  int error = 0;
  const load_status status = load_score_file(path, book, &error);
  if (is_target && status == load_status::cannot_open && error == ENOENT) {
    append_json_missing_target(sources, path);
    return read_result::missing;
  }
  const bool unread = status == load_status::cannot_open;
  append_json_source(sources, is_target, path, status,
                     unread ? std::strerror(error) : "");
  if (unread) note_failure(out, err, path, error);
  if (unread || status == load_status::not_score_file)
    return read_result::left_out;
  return status == load_status::damaged ? read_result::partly
                                        : read_result::merged;
}

}  // namespace

int run_merge_json(const run_settings& settings, score_book& working_book,
                   score_book& accumulator, console& out, console& err) {
  fill_with_empty(accumulator);
  text_buffer sources;
  const std::string& target = settings.files.front();
  const read_result got =
      read_file(target, true, working_book, sources, out, err);
  out.put(json_document_start);
  // A target that is there but cannot be read, or is no score file, is
  // refused: the merge stops before the other files.
  if (got == read_result::left_out) {
    out.put(json_sources_start).put(sources.view()).put(json_document_end);
    return end_run(out, err, status_failed);
  }
  // The target is merged into itself first, as the merge reads it twice.
  bool all_merged = got != read_result::partly;
  if (got == read_result::merged || got == read_result::partly) {
    accumulator = working_book;
    merge_books(working_book, accumulator, settings.game, settings.mode_flags);
  }
  for (std::size_t i = 1; i < settings.files.size(); ++i) {
    const read_result read =
        read_file(settings.files[i], false, working_book, sources, out, err);
    if (read != read_result::left_out)
      merge_books(working_book, accumulator, settings.game,
                  settings.mode_flags);
    all_merged = all_merged && read == read_result::merged;
  }
  append_json_merged(out.text, target, accumulator, settings.game);
  out.put(json_sources_start).put(sources.view()).put(json_document_end);
  return end_run(out, err, all_merged ? status_done : status_left_out);
}
