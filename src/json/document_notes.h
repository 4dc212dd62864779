#ifndef TARVO_JSON_DOCUMENT_NOTES_H
#define TARVO_JSON_DOCUMENT_NOTES_H

#include <string>
#include <vector>

#include "json/json_import.h"
#include "output/console.h"

// One line on standard error for each problem of the document at `path`
// (as given, made safe): "tarvo: PATH:LINE:COLUMN: WHAT", or "tarvo: PATH:
// WHAT" for one of the document as a whole, in the run's form.
void note_document_problems(console& out, console& err, const std::string& path,
                            const std::vector<import_problem>& problems);

#endif
