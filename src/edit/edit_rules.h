// What an edit may not change: the keys the text shows that the import
// does not read, since they follow from what it does read.
#ifndef TARVO_EDIT_EDIT_RULES_H
#define TARVO_EDIT_EDIT_RULES_H

#include <vector>

#include "json/document.h"
#include "json/import_faults.h"
#include "json/import_problem.h"

// The faults of the edited document against the one the edit began with,
// each read once (json/document.h), added to `faults`: a changed `path` or
// `status` of the file, a `title` that is not the one of its game, and an
// entry still as it began (the name, score, seconds and date the import
// reads) under another `rank` than it had. A key left out is no fault, nor
// is the rank of an entry that is new or changed, or of one the import
// leaves out. Of a text that is not JSON throughout, what was read before
// its fault is held to them.
void add_derived_key_faults(const document& began, const document& edited,
                            fault_list& faults);

// The same faults alone, as problems. It throws nothing: memory that runs
// out is a problem too.
std::vector<import_problem> derived_key_changes(const document& began,
                                                const document& edited);

#endif
