#include "merge/merge_run.h"

#include "display/display_run.h"
#include "display/status_note.h"
#include "merge/change_lines.h"
#include "merge/changes.h"
#include "merge/merge.h"
#include "output/exit_status.h"
#include "output/notes.h"
#include "output/run_end.h"
#include "text/sjis_texts.h"

namespace {

// Every file to merge but the target is read before the target is taken,
// so that a slow source (a FIFO, a network file) never holds its lock.
std::vector<merged_file> read_sources(run& r) {
  const std::vector<std::string>& files = r.settings.files;
  std::vector<merged_file> sources(files.size() - 1);
  for (std::size_t i = 1; i < files.size(); ++i)
    sources[i - 1].read =
        load_score_file(r.disk, files[i], sources[i - 1].book);
  return sources;
}

// Reports one file read and merges it; true when it was merged.
bool merge_file(run& r, const std::string& path, const file_read& read,
                const score_book& book) {
  r.out.put("  ").put_path(path);
  r.out.put(status_note(read.status, texts::not_score_file_merge)).put("\n");
  note_read(r.out, r.err, path, read, true);
  r.out.flush();
  if (!read.merged()) return false;
  merge_books(book, r.accumulator, r.settings.game, r.settings.mode_flags);
  return true;
}

void print_result(run& r) {
  r.out.put(texts::test_output).put("\n").put(equals_rule).put("[");
  r.out.put_path(r.target_path()).put("]\n");
  print_selected_games(r.out, r.working_book, r.settings.game);
  r.out.put(equals_rule);
}

}  // namespace

merge_outcome merge_files(run& r, target& t) {
  merge_outcome outcome;
  fill_with_empty(r.accumulator);
  // Another user's file where all may write is refused before any source
  // is read.
  if (!t.may_take()) return outcome;
  outcome.sources = read_sources(r);
  if (t.take() == target_kind::refused) return outcome;
  const std::vector<std::string>& files = r.settings.files;
  r.out.put(files.size() == 1 ? texts::changing : texts::merging).put("\n");
  r.working_book = t.book();
  if (t.kind() != target_kind::created) {
    r.accumulator = r.working_book;
    merge_file(r, files.front(), t.as_read(), r.working_book);
  }
  for (std::size_t i = 1; i < files.size(); ++i) {
    const merged_file& file = outcome.sources[i - 1];
    outcome.all_merged = merge_file(r, files[i], file.read, file.book) &&
                         !file.read.damaged() && outcome.all_merged;
  }
  r.working_book = r.accumulator;
  if (!r.writes()) return outcome;
  const run_settings& settings = r.settings;
  const score_book& result = r.working_book;
  t.save(result, [&settings, &result](const score_book& there) {
    // Merged as a target is: with itself first, then the result.
    score_book merged = there;
    merge_books(there, merged, settings.game, settings.mode_flags);
    merge_books(result, merged, settings.game, settings.mode_flags);
    return merged;
  });
  // What went in, where another run created the file first.
  r.working_book = t.saved();
  return outcome;
}

std::vector<const score_book*> merged_books(const target& t,
                                            const merge_outcome& outcome) {
  std::vector<const score_book*> books;
  books.reserve(outcome.sources.size() + 1);
  books.push_back(t.kind() == target_kind::created ||
                          t.kind() == target_kind::refused
                      ? nullptr
                      : &t.book());
  for (const merged_file& file : outcome.sources)
    books.push_back(file.read.merged() ? &file.book : nullptr);
  return books;
}

int run_merge(run& r) {
  target t(r);
  const merge_outcome outcome = merge_files(r, t);
  const std::string* written_target = r.writes() ? &r.target_path() : nullptr;
  if (t.kind() == target_kind::refused)
    return end_run(r.out, r.err, status_failed, written_target);
  if (!r.writes()) print_result(r);
  if (r.settings.changes && t.delivered()) {
    end_quiet_lines(r.out, t.status(outcome.all_merged));
    print_changes(
        r.out,
        ranking_changes(t.book(), r.working_book, merged_books(t, outcome)),
        r.settings.files);
  }
  return end_run(r.out, r.err, t.status(outcome.all_merged), written_target,
                 t.written());
}
