#include "json/display_json_run.h"

#include "json/json_listing.h"
#include "output/exit_status.h"
#include "output/notes.h"
#include "output/run_end.h"
#include "score/score_file.h"

int run_json(run& r) {
  bool all_shown = true;
  bool first = true;
  r.out.put(json_document_start);
  for (const std::string& path : r.settings.files) {
    const file_read read = load_score_file(r.disk, path, r.working_book);
    // The document's texts are those of the C locale; the notes speak the
    // user's language.
    append_json_file(r.out.text, first, path, read.status,
                     message_text(read_reason(path, read, false)),
                     r.working_book, r.settings.game);
    note_read(r.out, r.err, path, read, false);
    all_shown = all_shown && read.shown();
    first = false;
    r.out.flush();
  }
  r.out.put(json_document_end);
  return end_run(r.out, r.err, all_shown ? status_done : status_failed);
}
