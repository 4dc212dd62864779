#ifndef TARVO_DISPLAY_DISPLAY_RUN_H
#define TARVO_DISPLAY_DISPLAY_RUN_H

#include "output/console.h"
#include "run/run.h"
#include "score/score_entry.h"

// Shows every listed file: a banner with its path and status, then its
// rankings; why a file could not be read goes to `err`. Returns the exit
// status (output/exit_status.h): 0 when every file was shown and all output
// written, 1 otherwise.
int run_display(run& r);

// Appends the rankings of the selected game, or of all seven.
void print_selected_games(console& out, const score_book& book, int game);

#endif
