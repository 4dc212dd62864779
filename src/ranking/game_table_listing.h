// The console listing of one game's ranking.
#ifndef TARVO_RANKING_GAME_TABLE_LISTING_H
#define TARVO_RANKING_GAME_TABLE_LISTING_H

#include "text/text_buffer.h"

#include "score/score_entry.h"

// Appends the four heading lines and the ten entry lines of game g (1-7) of
// the book. Each entry line is 47 columns and a line end; a score outside
// 0-999 widens its line by the digits it needs beyond four columns.
void print_game_table(text_buffer& out, const score_book& book, int g);

// One entry line of the listing, rank k counted from 1.
void append_entry_line(text_buffer& out, int k, const score_entry& entry);

#endif
