/*
 * Loads the score files one after another into a single working book and appends each to one JSON
 * document, with notes for files that cannot be opened or are damaged.
 */
#include "json/display_json_run.h"

#include <cstring>

#include "json/json_listing.h"
#include "output/exit_status.h"
#include "output/notes.h"
#include "output/run_end.h"
#include "score/score_file.h"

int run_json(platform::disk& disk, const run_settings& settings,
             score_book& working_book, console& out, console& err) {
  bool all_shown = true;
  bool first = true;
  out.put(json_document_start);
  for (const std::string& path : settings.files) {
    int error = 0;
    read_extent extent;
    const load_status status =
        load_score_file(disk, path, working_book, &error, &extent);
    const bool unread = status == load_status::cannot_open;
    // The document's texts are those of the C locale; the notes speak the
    // user's language, in the terminal's form.
    const bool damaged = status == load_status::damaged;
    // Stays empty for not_score_file as well, which gets no note below either: its status alone
    // tells of it.
    const std::string reason =
        unread    ? std::strerror(error)
        : damaged ? message_text(loss_reason(path, extent, false))
                  : "";
    append_json_file(out.text, first, path, status, reason, working_book,
                     settings.game);
    if (unread) note_failure(out, err, path, error);
    if (damaged)
      note_about(out, err, path, loss_reason(path, extent, false, err.form()));
    // An old_version file still counts as shown. Any other failure, say in the second of three
    // files, makes the run end with status_failed, yet the third is still read and listed.
    all_shown = all_shown && (status == load_status::ok ||
                              status == load_status::old_version);
    first = false;
    out.flush();
  }
  out.put(json_document_end);
  return end_run(out, err, all_shown ? status_done : status_failed);
}
