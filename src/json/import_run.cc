#include "json/import_run.h"

#include <cerrno>
#include <new>
#include <string>

#include "json/document_notes.h"
#include "json/json_import.h"
#include "merge/change_lines.h"
#include "merge/changes.h"
#include "output/exit_status.h"
#include "output/notes.h"
#include "output/run_end.h"
#include "target/target.h"
#include "text/sjis_texts.h"

namespace {

// The document is read before the target is taken, so that a slow one (a
// pipe) never holds its lock; one byte past the limit tells it is over.
int read_document(run& r, std::string& text) {
  try {
    return r.disk.read_document(r.settings.import_path, max_document_size + 1,
                                text);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
}

}  // namespace

int run_import(run& r) {
  const std::string& doc = r.settings.import_path;
  const std::string& path = r.target_path();
  std::string text;
  if (const int error = read_document(r, text); error != 0) {
    note_failure(r.out, r.err, doc, error);
    return end_run(r.out, r.err, status_failed, &path);
  }
  target t(r);
  if (t.take() == target_kind::refused)
    return end_run(r.out, r.err, status_failed, &path);
  const int game = r.settings.game;
  const import_result result = import_document(text, t.book(), game);
  if (!result.problems.empty()) {
    t.release();
    r.out.put(texts::cannot_write).put("\n");
    // Standard input cannot be opened again at a line and column.
    note_document_problems(r.out, r.err, doc, result.problems,
                           doc == "-" ? std::string_view(text) : "");
    return end_run(r.out, r.err, status_failed, &path);
  }
  r.working_book = result.book;
  t.save(r.working_book, [&text, game](const score_book& there) {
    return import_document(text, there, game).book;
  });
  r.working_book = t.saved();
  if (t.delivered() && r.settings.changes) {
    end_quiet_lines(r.out, t.status());
    print_changes(r.out, ranking_changes(t.book(), r.working_book), {});
  }
  return end_run(r.out, r.err, t.status(), &path, t.written());
}
