// Rankings read back from data: a document of the shape --json prints, put
// onto a score book.
#ifndef TARVO_JSON_JSON_IMPORT_H
#define TARVO_JSON_JSON_IMPORT_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "json/document.h"
#include "json/import_faults.h"
#include "json/import_problem.h"
#include "score/score_entry.h"
#include "text/message.h"

struct import_result {
  // The target's book with the document's games put in; meaningful only
  // when there are no problems.
  score_book book;
  // The faults found, by place: at most the first 100, and then one that
  // tells how many more there are.
  std::vector<import_problem> problems;
};

// The faults of the document `text` as problems, by place, each with its
// line and column (found in one pass over the text), and then the count of
// those not kept.
std::vector<import_problem> problems_of(std::string_view text,
                                        fault_list&& faults);

// Adds the faults of a document that the import does not look for (the
// edit's rules) to the import's own.
using fault_adder = std::function<void(fault_list&)>;

// Puts the rankings of the document `doc` onto `target`, the book read
// from the file to be written: every game the document lists, or only game
// `game` when it is 1-7. Its problems are the faults the reading found,
// those of the placing and those `more` adds, together, by place under the
// one bound. It throws nothing: memory that runs out is a problem too.
import_result apply_document(const document& doc, const score_book& target,
                             int game, const fault_adder& more = {});

// The document `text` read and applied.
import_result import_document(std::string_view text, const score_book& target,
                              int game);

#endif
