#ifndef TARVO_JSON_DOCUMENT_NOTES_H
#define TARVO_JSON_DOCUMENT_NOTES_H

#include <string>
#include <string_view>
#include <vector>

#include "json/json_import.h"
#include "output/console.h"

// One line on standard error for each problem of the document at `path`
// (as given, made safe): "tarvo: PATH:LINE:COLUMN: WHAT", or "tarvo: PATH:
// WHAT" for one of the document as a whole, in the run's form. A document
// read from standard input, `text`, which nobody can open at LINE:COLUMN,
// has the text there quoted after WHAT (json/quoted_text.h: text_around).
void note_document_problems(console& out, console& err, const std::string& path,
                            const std::vector<import_problem>& problems,
                            std::string_view text = {});

#endif
