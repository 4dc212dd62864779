// Whether a run's result leaves the file it was read from as it is: then
// the file is not written at all, so that its inode, times and attributes
// stay and a sync tool has nothing to copy.
#ifndef TARVO_MERGE_UNCHANGED_H
#define TARVO_MERGE_UNCHANGED_H

#include "score/score_entry.h"

// Name, points, play time and date equal, the name and the date up to their
// terminators: what lies after a terminator is no part of the entry.
bool same_entry(const score_entry& a, const score_entry& b);

// True when every place of every game of `result` holds the entry `target`
// holds there.
bool holds_target_unchanged(const score_book& target, const score_book& result);

#endif
