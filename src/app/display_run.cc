/*
 * Shows score files one after another, each under a banner line with its path and status.
 * run_display opens the bracket and appends the path, append_status closes it and decides whether
 * the tables follow. The one working book is loaded anew for each file, so its tables must be
 * printed before the next load.
 */
#include "app/display_run.h"

#include "app/normalize_path.h"
#include "app/status_note.h"
#include "ranking/game_table_listing.h"
#include "score/score_file.h"
#include "text/sjis_texts.h"

namespace {

// What follows the path on the banner line; true when the file is shown.
bool append_status(text_buffer& out, load_status status) {
  out.push_back(']');
  out.append(status_note(status, texts::not_score_file_display.sjis));
  out.push_back('\n');
  return status == load_status::ok || status == load_status::old_version;
}

}  // namespace

void print_selected_games(text_buffer& out, const score_book& book, int game) {
  // Game 0 stands for all games.
  if (game != 0) {
    print_game_table(out, book, game);
    return;
  }
  for (int g = 1; g <= game_count; ++g) print_game_table(out, book, g);
}

int run_display(const run_settings& settings, score_book& working_book,
                console& out) {
  bool all_shown = true;
  for (const std::string& path : settings.files) {
    out.text.append(equals_rule);
    out.text.push_back('[');
    append_shown_path(out.text, path);
    const load_status status = load_score_file(path, working_book);
    if (append_status(out.text, status))
      print_selected_games(out.text, working_book, settings.game);
    else
      all_shown = false;
    out.flush();
  }
  out.text.append(equals_rule);
  // finish() comes first, so the rest is written out even when some file was not shown.
  return out.finish() && all_shown ? 0 : 1;
}
