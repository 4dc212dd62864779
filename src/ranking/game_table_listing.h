// The console listing of one game's ranking.
#ifndef TARVO_RANKING_GAME_TABLE_LISTING_H
#define TARVO_RANKING_GAME_TABLE_LISTING_H

#include "score/score_entry.h"
#include "text/text_buffer.h"
#include "text/text_form.h"

// Appends the four heading lines and the ten entry lines of game g (1-7) of
// the book. Each entry line is 47 columns and a line end; a score outside
// 0-999 widens its line by the digits it needs beyond four columns. In UTF-8
// every stored byte of a name or date still takes one column.
void print_game_table(text_buffer& out, const score_book& book, int g,
                      text_form form = text_form::sjis);

// One entry line of the listing, rank k counted from 1.
void append_entry_line(text_buffer& out, int k, const score_entry& entry,
                       text_form form = text_form::sjis);

#endif
