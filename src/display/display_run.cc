#include "display/display_run.h"

#include "display/game_table_listing.h"
#include "display/status_note.h"
#include "output/exit_status.h"
#include "output/notes.h"
#include "output/run_end.h"
#include "score/score_file.h"

namespace {

// What follows the path on the banner line; true when the file is shown.
bool put_status(console& out, load_status status) {
  const texts::sjis_text note =
      status_note(status, texts::not_score_file_display);
  // A file read whole has no note: its banner ends at once.
  if (note.sjis.empty())
    out.put("]\n");
  else
    out.put("]").put(note).put("\n");
  return status == load_status::ok || status == load_status::old_version;
}

}  // namespace

void print_selected_games(console& out, const score_book& book, int game) {
  for (int g = 1; g <= game_count; ++g) {
    if (game != 0 && game != g) continue;
    if (out.names() == nullptr)
      print_game_table(out.text, book, g);
    else
      print_game_table(out.text, book, g, *out.names());
  }
}

int run_display(platform::disk& disk, const run_settings& settings,
                score_book& working_book, console& out, console& err) {
  bool all_shown = true;
  for (const std::string& path : settings.files) {
    out.put(banner_start).put_path(path);
    int error = 0;
    read_extent extent;
    const load_status status =
        load_score_file(disk, path, working_book, &error, &extent);
    const bool shown = put_status(out, status);
    if (status == load_status::cannot_open) note_failure(out, err, path, error);
    if (status == load_status::damaged)
      note_about(out, err, path, loss_reason(path, extent, false, err.form()));
    if (shown)
      print_selected_games(out, working_book, settings.game);
    else
      all_shown = false;
    out.flush();
  }
  out.put(equals_rule);
  return end_run(out, err, all_shown ? status_done : status_failed);
}
