#include "app/merge_run.h"

#include <vector>

#include "app/display_run.h"
#include "app/exit_status.h"
#include "app/notes.h"
#include "app/run_end.h"
#include "app/status_note.h"
#include "app/target_save.h"
#include "platform/score_target.h"
#include "ranking/merge.h"
#include "score/score_file.h"
#include "text/sjis_texts.h"

namespace {

// A file to merge, as reading it found it.
struct source_file {
  load_status status = load_status::cannot_open;
  int error = 0;
  score_book book{};
};

// Every file to merge but the target is read before the target is taken,
// so that a slow source (a FIFO, a network file) never holds its lock.
std::vector<source_file> read_sources(const run_settings& settings) {
  std::vector<source_file> sources(settings.files.size() - 1);
  for (std::size_t i = 1; i < settings.files.size(); ++i)
    sources[i - 1].status = load_score_file(
        settings.files[i], sources[i - 1].book, &sources[i - 1].error);
  return sources;
}

// Reports one file read and merges it; true when it was merged.
bool merge_file(const run_settings& settings, const std::string& path,
                const source_file& file, score_book& accumulator, console& out,
                console& err) {
  out.put("  ").put_path(path);
  out.put(status_note(file.status, texts::not_score_file_merge)).put("\n");
  if (file.status == load_status::cannot_open)
    note_failure(out, err, path, file.error);
  out.flush();
  if (file.status == load_status::cannot_open ||
      file.status == load_status::not_score_file)
    return false;
  merge_books(file.book, accumulator, settings.game, settings.mode_flags);
  return true;
}

void print_result(const run_settings& settings, const score_book& book,
                  console& out) {
  out.put(texts::test_output).put("\n").put(equals_rule).put("[");
  out.put_path(settings.files.front()).put("]\n");
  print_selected_games(out, book, settings.game);
  out.put(equals_rule);
}

// A dry run reads the target as any file: it takes no lock.
taken_target read_target(const std::string& path, score_book& book,
                         console& out, console& err) {
  int error = 0;
  const load_status status = load_score_file(path, book, &error);
  return report_target(path, status, error, out, err);
}

}  // namespace

int run_merge(const run_settings& settings, score_book& working_book,
              score_book& accumulator, console& out, console& err) {
  fill_with_empty(accumulator);
  const std::string& path = settings.files.front();
  const bool writes = (settings.mode_flags & test_output) == 0;
  const std::vector<source_file> sources = read_sources(settings);
  std::unique_ptr<platform::score_target> target;
  taken_target taken;
  if (writes) {
    target = platform::make_score_target(
        path, target_options_for(path, settings.wait_seconds, out, err));
    taken = take_target(*target, path, working_book, out, err);
  } else {
    taken = read_target(path, working_book, out, err);
  }
  const std::string* written_target = writes ? &path : nullptr;
  if (taken.kind == target_kind::refused)
    return end_run(out, err, status_failed, written_target);
  out.put(settings.files.size() == 1 ? texts::changing : texts::merging)
      .put("\n");

  // Left out: a file that was not merged, or merged only as far as it could
  // be read.
  bool all_merged = taken.kind != target_kind::damaged;
  if (taken.kind != target_kind::created) {
    accumulator = working_book;
    merge_file(settings, path, {taken.status, 0, working_book}, accumulator,
               out, err);
  }
  for (std::size_t i = 1; i < settings.files.size(); ++i)
    all_merged = merge_file(settings, settings.files[i], sources[i - 1],
                            accumulator, out, err) &&
                 sources[i - 1].status != load_status::damaged && all_merged;

  working_book = accumulator;
  bool delivered = true;
  if (writes)
    delivered = save_target(
        *target, path, taken.kind, working_book, out, err,
        [&settings, &working_book](const score_book& there) {
          // Merged as a target is: with itself first, then the result.
          score_book merged = there;
          merge_books(there, merged, settings.game, settings.mode_flags);
          merge_books(working_book, merged, settings.game, settings.mode_flags);
          return merged;
        });
  else
    print_result(settings, working_book, out);
  const int status = !delivered   ? status_failed
                     : all_merged ? status_done
                                  : status_left_out;
  return end_run(out, err, status, written_target, writes && delivered);
}
