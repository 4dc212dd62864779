// The console listing of one game's ranking.
#ifndef TARVO_DISPLAY_GAME_TABLE_LISTING_H
#define TARVO_DISPLAY_GAME_TABLE_LISTING_H

#include "score/score_entry.h"
#include "text/shown_names.h"
#include "text/text_buffer.h"

// Appends the four heading lines and the ten entry lines of game g (1-7) of
// the book, in Shift-JIS. Each entry line is 47 columns and a line end; a
// score outside 0-999 widens its line by the digits it needs beyond four
// columns.
void print_game_table(text_buffer& out, const score_book& book, int g);

// The same in UTF-8, every stored byte of a name or date still one column;
// `names` converts the names.
void print_game_table(text_buffer& out, const score_book& book, int g,
                      shown_names& names);

// The tables of game `game` (1-7), or of every game for 0, each as
// print_game_table appends it, in Shift-JIS and in UTF-8.
void print_game_tables(text_buffer& out, const score_book& book, int game);
void print_game_tables(text_buffer& out, const score_book& book, int game,
                       shown_names& names);

// One entry line of the Shift-JIS listing, rank k counted from 1.
void append_entry_line(text_buffer& out, int k, const score_entry& entry);

// The same in UTF-8, as print_game_table with `names` shows it.
void append_entry_line(text_buffer& out, int k, const score_entry& entry,
                       shown_names& names);

#endif
