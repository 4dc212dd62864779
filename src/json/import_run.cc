#include "json/import_run.h"

#include <cerrno>
#include <memory>
#include <new>
#include <string>

#include "json/document_notes.h"
#include "json/json_import.h"
#include "merge/change_lines.h"
#include "merge/changes.h"
#include "output/exit_status.h"
#include "output/notes.h"
#include "output/run_end.h"
#include "target/target_save.h"
#include "text/sjis_texts.h"

int run_import(platform::disk& disk, const run_settings& settings,
               score_book& working_book, console& out, console& err) {
  const std::string& doc = settings.import_path;
  const std::string& path = settings.files.front();
  // The document is read before the target is taken, so that a slow one (a
  // pipe) never holds its lock; one byte past the limit tells it is over.
  std::string text;
  int error = 0;
  try {
    error = disk.read_document(doc, max_document_size + 1, text);
  } catch (const std::bad_alloc&) {
    note_failure(out, err, doc, ENOMEM);
    return end_run(out, err, status_failed, &path);
  }
  if (error != 0) {
    note_failure(out, err, doc, error);
    return end_run(out, err, status_failed, &path);
  }
  const std::unique_ptr<platform::score_target> target = disk.target(
      path, target_options_for(path, settings.wait_seconds, out, err));
  kept_records as_read;
  const taken_target taken =
      take_target(*target, path, working_book, out, err, &as_read);
  if (taken.kind == target_kind::refused)
    return end_run(out, err, status_failed, &path);
  const import_result result =
      import_document(text, working_book, settings.game);
  if (!result.problems.empty()) {
    target->release();
    out.put(texts::cannot_write).put("\n");
    note_document_problems(out, err, doc, result.problems);
    return end_run(out, err, status_failed, &path);
  }
  // No change, no write: a whole target whose own entries come back at
  // their places keeps its bytes, its inode and its time.
  if (taken.kind == target_kind::existing && taken.status == load_status::ok &&
      holds_target_unchanged(working_book, result.book)) {
    target->release();
    out.write_through();
    put_note(err, path, tr("no changes")).write_through();
    if (settings.changes) print_changes(out, {}, {});
    return end_run(out, err, status_done, &path, false);
  }
  const std::vector<ranking_change> changes =
      settings.changes ? ranking_changes(working_book, result.book)
                       : std::vector<ranking_change>{};
  // The games the document leaves as they are keep their records, key bytes
  // and all, where the whole file was read.
  for (std::size_t g = 0; g < game_count; ++g)
    as_read.games[g] = taken.kind == target_kind::existing &&
                       taken.status == load_status::ok &&
                       result.book[g] == working_book[g];
  working_book = result.book;
  const bool delivered = save_target(
      *target, path, taken.kind, working_book, out, err,
      [&text, &settings](const score_book& there) {
        return import_document(text, there, settings.game).book;
      },
      nullptr, &as_read);
  // A damaged file's games that the document does not list keep only what
  // could be read.
  const int status = !delivered                           ? status_failed
                     : taken.kind == target_kind::damaged ? status_left_out
                                                          : status_done;
  if (delivered && settings.changes) print_changes(out, changes, {});
  return end_run(out, err, status, &path, delivered);
}
