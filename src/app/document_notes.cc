/*
 * Writes the listing through before the problems, and the problems through at the end, so that the
 * two streams keep their order on a shared terminal.
 */
#include "app/document_notes.h"

#include "text/shown_message.h"

void note_document_problems(console& out, console& err, const std::string& path,
                            const std::vector<import_problem>& problems) {
  out.write_through();
  for (const import_problem& p : problems) {
    err.put("tarvo: ").put_raw_path(path).put(": ");
    append_shown_message(err.text, p.where, err.form());
    err.put(": ").put(p.what).put("\n");
    err.flush();
  }
  err.write_through();
}
