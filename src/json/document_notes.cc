#include "json/document_notes.h"

#include "json/quoted_text.h"
#include "output/notes.h"
#include "text/shown_message.h"

void note_document_problems(console& out, console& err, const std::string& path,
                            const std::vector<import_problem>& problems,
                            std::string_view text) {
  out.write_through();
  for (const import_problem& p : problems) {
    // "PATH:LINE:COLUMN: ", as compilers write it, for editors to find.
    note_start(err).put_raw_path(path).put(p.where.empty() ? ": " : ":");
    if (!p.where.empty()) {
      append_shown_message(err.text, p.where, err.form());
      err.put(": ");
    }
    const std::string around = text.empty() || p.where.empty()
                                   ? std::string()
                                   : text_around(text, p.at);
    if (around.empty())
      err.put(p.what);
    else
      // TRANSLATORS: {fault} is a fault of a document read from standard
      // input; {text} the 40 characters around its place.
      err.put(tr("{fault}; the text there: {text}")
                  .with("fault", p.what)
                  .with("text", around));
    err.put("\n");
    err.flush();
  }
  err.write_through();
}
