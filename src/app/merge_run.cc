#include "app/merge_run.h"

#include "app/display_run.h"
#include "app/normalize_path.h"
#include "app/status_note.h"
#include "ranking/merge.h"
#include "score/score_file.h"
#include "text/sjis_texts.h"

namespace {

enum class target_state { existing, created, refused };

// Reads the target and reports it; an existing target seeds the accumulator.
target_state read_target(const std::string& path, score_book& working_book,
                         score_book& accumulator, text_buffer& out) {
  append_shown_path(out, path);
  bool missing = false;
  const load_status status = load_score_file(path, working_book, &missing);
  if (status == load_status::cannot_open && missing) {
    out.append(texts::creating.sjis).push_back('\n');
    return target_state::created;
  }
  // A target that is there but cannot be read is not new: it would be
  // replaced by scores that never saw its own.
  const bool refused = status == load_status::cannot_open ||
                       status == load_status::not_score_file;
  out.append(refused ? texts::aborted.sjis : texts::updating.sjis)
      .append(status_note(status, texts::not_score_file_merge.sjis))
      .push_back('\n');
  if (refused) return target_state::refused;
  accumulator = working_book;
  return target_state::existing;
}

// Reads one file to merge and reports it; true when it is to be merged.
bool read_source(const std::string& path, score_book& working_book,
                 text_buffer& out) {
  out.append("  ");
  append_shown_path(out, path);
  const load_status status = load_score_file(path, working_book);
  out.append(status_note(status, texts::not_score_file_merge.sjis));
  out.push_back('\n');
  return status != load_status::cannot_open &&
         status != load_status::not_score_file;
}

void merge_selected_games(const run_settings& settings,
                          const score_book& working_book,
                          score_book& accumulator) {
  for (int g = 1; g <= game_count; ++g) {
    if (settings.game != 0 && settings.game != g) continue;
    merge_game(working_book[g - 1], accumulator[g - 1], settings.mode_flags);
  }
}

void print_result(const run_settings& settings, const score_book& book,
                  text_buffer& out) {
  out.append(texts::test_output.sjis).push_back('\n');
  out.append(equals_rule);
  out.push_back('[');
  append_shown_path(out, settings.files.front());
  out.append("]\n");
  print_selected_games(out, book, settings.game);
  out.append(equals_rule);
}

}  // namespace

int run_merge(const run_settings& settings, score_book& working_book,
              score_book& accumulator, console& out) {
  fill_with_empty(accumulator);
  const std::string& target = settings.files.front();
  const target_state state =
      read_target(target, working_book, accumulator, out.text);
  if (state == target_state::refused) {
    out.finish();
    return 1;
  }
  out.text.append(settings.files.size() == 1 ? texts::changing.sjis
                                             : texts::merging.sjis);
  out.text.push_back('\n');
  out.flush();

  bool all_merged = true;
  const std::size_t first = state == target_state::created ? 1 : 0;
  for (std::size_t i = first; i < settings.files.size(); ++i) {
    if (read_source(settings.files[i], working_book, out.text))
      merge_selected_games(settings, working_book, accumulator);
    else
      all_merged = false;
    out.flush();
  }

  working_book = accumulator;
  bool delivered = true;
  if ((settings.mode_flags & test_output) != 0) {
    print_result(settings, working_book, out.text);
  } else if (save_score_file(target, working_book) != 0) {
    out.text.append(texts::cannot_write.sjis).push_back('\n');
    delivered = false;
  } else {
    out.text.append(texts::done.sjis).push_back('\n');
  }
  return out.finish() && all_merged && delivered ? 0 : 1;
}
