/*
 * Lists score files one after another: the path opens a banner, the file is loaded into the run's
 * one working book, its status closes the banner, and the selected rankings follow.
 */
#include "display/display_run.h"

#include "display/game_table_listing.h"
#include "display/status_note.h"
#include "output/exit_status.h"
#include "output/notes.h"
#include "output/run_end.h"
#include "score/score_file.h"

namespace {

// What follows the path on the banner line.
void put_status(console& out, load_status status) {
  const texts::sjis_text note =
      status_note(status, texts::not_score_file_display);
  // A file read whole has no note: its banner ends at once.
  if (note.sjis.empty())
    out.put("]\n");
  else
    out.put("]").put(note).put("\n");
}

}  // namespace

void print_selected_games(console& out, const score_book& book, int game) {
  // Without `names` the tables go out in Shift-JIS, with it in UTF-8.
  if (out.names() == nullptr)
    print_game_tables(out.text, book, game);
  else
    print_game_tables(out.text, book, game, *out.names());
}

int run_display(run& r) {
  bool all_shown = true;
  for (const std::string& path : r.settings.files) {
    r.out.put(banner_start).put_path(path);
    const file_read read = load_score_file(r.disk, path, r.working_book);
    put_status(r.out, read.status);
    note_read(r.out, r.err, path, read, false);
    // The book is shared by all files, so it is printed only when this read can be shown.
    if (read.shown())
      print_selected_games(r.out, r.working_book, r.settings.game);
    // One file not shown fails the run's status, yet later files are still listed.
    all_shown = all_shown && read.shown();
    r.out.flush();
  }
  r.out.put(equals_rule);
  return end_run(r.out, r.err, all_shown ? status_done : status_failed);
}
