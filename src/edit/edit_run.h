#ifndef TARVO_EDIT_EDIT_RUN_H
#define TARVO_EDIT_EDIT_RUN_H

#include "edit/edit_session.h"
#include "output/console.h"
#include "run/run.h"

// The rankings of one score file in the user's editor, as crontab -e edits
// a crontab: the target's JSON document (game `settings.game` alone when it
// is 1-7) goes to a private file, the editor runs on it without any lock
// held, and what comes back is checked by --import's rules, offered for
// another edit while it is wrong (when there is someone to ask), and written
// as --import writes it; where another run wrote the target meanwhile, the
// user's changes go into what it wrote, unless it changed what they changed.
// An edit that is not written, and was not given up in the editor, is kept
// and its path told. Returns the exit status: 0 when the edit was written,
// cancelled, or there was none, 3 when it was written over a damaged file,
// 1 otherwise; ended by a signal (128 + it, when the session returns) after
// it has said where the edit is kept.
int run_edit(run& r, edit_session& session);

#endif
