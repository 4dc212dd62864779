/*
 * Turns each import problem into one line on `err`, flushed on its own, after a write-through of
 * `out` and before one of `err`.
 */
#include "json/document_notes.h"

#include "output/notes.h"
#include "text/shown_message.h"

void note_document_problems(console& out, console& err, const std::string& path,
                            const std::vector<import_problem>& problems) {
  out.write_through();
  for (const import_problem& p : problems) {
    // "PATH:LINE:COLUMN: ", as compilers write it, for editors to find.
    note_start(err).put_raw_path(path).put(p.where.empty() ? ": " : ":");
    // An empty place already got its ": " above.
    if (!p.where.empty()) {
      append_shown_message(err.text, p.where, err.form());
      err.put(": ");
    }
    err.put(p.what).put("\n");
    err.flush();
  }
  err.write_through();
}
