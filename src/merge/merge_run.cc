/*
 * Merges the listed files into the first of them and reports how it went. merge_files reads the
 * other files, then the target, and merges them one after another into the accumulator, target
 * first; the result is copied to working_book while outcome.before keeps the target as read. From
 * there it skips the write, saves, or, for a dry run, leaves the printing to run_merge. run_merge
 * turns the outcome into output, change list and exit status, and relies on working_book holding
 * the result when merge_files returns.
 */
#include "merge/merge_run.h"

#include <cstring>
#include <span>

#include "display/display_run.h"
#include "display/status_note.h"
#include "merge/change_lines.h"
#include "merge/changes.h"
#include "merge/merge.h"
#include "output/exit_status.h"
#include "output/notes.h"
#include "output/run_end.h"
#include "score/score_file.h"
#include "text/sjis_texts.h"

namespace {

// Every file to merge but the target is read before the target is taken,
// so that a slow source (a FIFO, a network file) never holds its lock.
std::vector<merged_file> read_sources(platform::disk& disk,
                                      const run_settings& settings) {
  // Needs at least the target in settings.files: the unsigned size() - 1 would wrap around on an
  // empty list. sources[i - 1] belongs to files[i] from here on.
  std::vector<merged_file> sources(settings.files.size() - 1);
  for (std::size_t i = 1; i < settings.files.size(); ++i) {
    merged_file& file = sources[i - 1];
    file.status = load_score_file(disk, settings.files[i], file.book,
                                  &file.error, &file.extent);
  }
  return sources;
}

// A damaged file counts as merged: what could be read of it goes in, and merge_files clears
// all_merged for it.
bool is_merged(load_status status) {
  return status != load_status::cannot_open &&
         status != load_status::not_score_file;
}

// Reports one file read and merges it; true when it was merged.
bool merge_file(const run_settings& settings, const std::string& path,
                const merged_file& file, score_book& accumulator, console& out,
                console& err) {
  out.put("  ").put_path(path);
  out.put(status_note(file.status, texts::not_score_file_merge)).put("\n");
  if (file.status == load_status::cannot_open)
    note_failure(out, err, path, file.error);
  if (file.status == load_status::damaged)
    note_about(out, err, path, loss_reason(path, file.extent, true));
  out.flush();
  if (!is_merged(file.status)) return false;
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
taken_target read_target(platform::disk& disk, const std::string& path,
                         score_book& book, console& out, console& err) {
  int error = 0;
  read_extent extent;
  const load_status status = load_score_file(disk, path, book, &error, &extent);
  taken_target taken = report_target(path, status, error, out, err);
  taken.extent = extent;
  return taken;
}

// A damaged or older target is always rewritten whole; a new one is made.
bool unchanged_target(const taken_target& taken, const score_book& as_read,
                      const score_book& result) {
  return taken.kind == target_kind::existing &&
         taken.status == load_status::ok &&
         holds_target_unchanged(as_read, result);
}

}  // namespace

merge_outcome merge_files(platform::disk& disk, const run_settings& settings,
                          score_book& working_book, score_book& accumulator,
                          console& lines, console& err) {
  merge_outcome outcome;
  fill_with_empty(accumulator);
  const std::string& path = settings.files.front();
  const bool writes = (settings.mode_flags & test_output) == 0;
  outcome.sources = read_sources(disk, settings);
  std::unique_ptr<platform::score_target> target;
  if (writes) {
    target = disk.target(
        path, target_options_for(path, settings.wait_seconds, lines, err));
    outcome.target = take_target(*target, path, working_book, lines, err);
  } else {
    outcome.target = read_target(disk, path, working_book, lines, err);
  }
  const taken_target& taken = outcome.target;
  if (taken.kind == target_kind::refused) {
    outcome.error = taken.reason.empty()
                        ? std::string(status_name(taken.status))
                        : taken.reason;
    return outcome;
  }
  lines.put(settings.files.size() == 1 ? texts::changing : texts::merging)
      .put("\n");

  // Left out: a file that was not merged, or merged only as far as it could
  // be read.
  outcome.before = working_book;
  outcome.all_merged = taken.kind != target_kind::damaged;
  if (taken.kind != target_kind::created) {
    // The target is merged with a copy of itself, so that the filters of mode_flags and the
    // dropping of repeats reach its entries even when no other file is listed: x, x, y becomes x,
    // y. A created target skips this and starts from the empty accumulator.
    accumulator = working_book;
    merge_file(settings, path, {taken.status, 0, taken.extent, working_book},
               accumulator, lines, err);
  }
  for (std::size_t i = 1; i < settings.files.size(); ++i) {
    const merged_file& file = outcome.sources[i - 1];
    // merge_file stands first in the chain because && stops at the first false: with all_merged in
    // front, one file left out would keep the later ones from being merged.
    outcome.all_merged = merge_file(settings, settings.files[i], file,
                                    accumulator, lines, err) &&
                         file.status != load_status::damaged &&
                         outcome.all_merged;
  }

  working_book = accumulator;
  if (!writes) {
    outcome.delivered = true;
    return outcome;
  }
  outcome.changed = !unchanged_target(taken, outcome.before, working_book);
  if (!outcome.changed) {
    // Nothing to write: the file stays what it is, and so do its times.
    target->release();
    lines.put(texts::done).put("\n");
    outcome.delivered = true;
    return outcome;
  }
  // The callback merges the result into a book that save_target passes in. `there` is the
  // accumulated side, so on equal points and play time its entries go before those of the result.
  outcome.written = save_target(
      *target, path, taken.kind, working_book, lines, err,
      [&settings, &working_book](const score_book& there) {
        // Merged as a target is: with itself first, then the result.
        score_book merged = there;
        merge_books(there, merged, settings.game, settings.mode_flags);
        merge_books(working_book, merged, settings.game, settings.mode_flags);
        return merged;
      },
      &outcome.error);
  outcome.delivered = outcome.written;
  return outcome;
}

// The books stand in the order of settings.files, nulls included, so the source number of a change
// also picks its path. They are pointers into `outcome`, which must outlive the vector.
std::vector<const score_book*> merged_books(const merge_outcome& outcome) {
  std::vector<const score_book*> books;
  books.reserve(outcome.sources.size() + 1);
  // ranking_changes compares this address with its `before` argument: given outcome.before itself,
  // it names source 0 for an entry that leaves without searching the books.
  books.push_back(outcome.target.kind == target_kind::created ||
                          outcome.target.kind == target_kind::refused
                      ? nullptr
                      : &outcome.before);
  for (const merged_file& file : outcome.sources)
    books.push_back(is_merged(file.status) ? &file.book : nullptr);
  return books;
}

int merge_status(const merge_outcome& outcome) {
  // Delivery is looked at first: a refused target leaves all_merged at true, which alone would
  // pass the run as done.
  if (!outcome.delivered) return status_failed;
  return outcome.all_merged ? status_done : status_left_out;
}

int run_merge(platform::disk& disk, const run_settings& settings,
              score_book& working_book, score_book& accumulator, console& out,
              console& err) {
  const merge_outcome outcome =
      merge_files(disk, settings, working_book, accumulator, out, err);
  const bool writes = (settings.mode_flags & test_output) == 0;
  const std::string* written_target =
      writes ? &settings.files.front() : nullptr;
  if (outcome.target.kind == target_kind::refused)
    return end_run(out, err, status_failed, written_target);
  if (!writes) print_result(settings, working_book, out);
  // A dry run counts as delivered, so it lists its changes too; after a failed save the list is
  // left out.
  if (settings.changes && outcome.delivered) {
    const std::vector<const score_book*> books = merged_books(outcome);
    print_changes(out, ranking_changes(outcome.before, working_book, books),
                  settings.files);
  }
  return end_run(out, err, merge_status(outcome), written_target,
                 outcome.written);
}
