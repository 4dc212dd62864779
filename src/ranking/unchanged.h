// Whether a result holds the target's own entries as they are: the rule by
// which a run that would write the same entries writes nothing.
#ifndef TARVO_RANKING_UNCHANGED_H
#define TARVO_RANKING_UNCHANGED_H

#include "score/score_entry.h"

// The same name, score, time and date, the texts compared up to their
// terminators.
bool same_entry(const score_entry& a, const score_entry& b);

// Every game of `result` holds the target's entries, each at its place.
bool holds_target_unchanged(const score_book& target, const score_book& result);

#endif
