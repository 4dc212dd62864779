// The change list of --changes on standard output.
#ifndef TARVO_MERGE_CHANGE_LINES_H
#define TARVO_MERGE_CHANGE_LINES_H

#include <span>
#include <string>

#include "merge/changes.h"
#include "output/console.h"

// One line per change, in the order given:
//   + G LINE  PATH
// the sign (+ enters, - leaves), the game's number, the entry line of the
// listing with its place as the rank, and, when `paths` is not empty, two
// blanks and the path of the change's source as the runs show it; or the
// one line "no changes".
void print_changes(console& out, std::span<const ranking_change> changes,
                   std::span<const std::string> paths);

#endif
