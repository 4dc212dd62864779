/*
 * Resets a score book by filling each game's table with empty_entry.
 */
#include "score/score_entry.h"

void fill_with_empty(score_book& book) {
  for (game_table& table : book) table.fill(empty_entry);
}
