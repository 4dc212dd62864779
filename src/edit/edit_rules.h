// What an edit may not change: the keys the text shows that the import
// does not read, since they follow from what it does read.
#ifndef TARVO_EDIT_EDIT_RULES_H
#define TARVO_EDIT_EDIT_RULES_H

#include <string_view>
#include <vector>

#include "json/import_problem.h"

// The faults of the edited text against the text the edit began with: a
// changed `path` or `status` of the file, a `title` that is not the one of
// its game, and an entry still as it began (name, score, seconds and date)
// under another `rank` than it had. A key left out is no fault, nor is the
// rank of an entry that is new or changed. Nothing is told of a text that
// does not parse: the import tells that. It throws nothing: memory that
// runs out is a problem too.
std::vector<import_problem> derived_key_changes(std::string_view began,
                                                std::string_view edited);

#endif
