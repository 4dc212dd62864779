// Rankings read back from data: a document of the shape --json prints, put
// onto a score book.
#ifndef TARVO_JSON_JSON_IMPORT_H
#define TARVO_JSON_JSON_IMPORT_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// What a check of a document tells when memory runs out.
import_problem out_of_memory_problem();

// A longer document is refused before it is parsed.
inline constexpr std::size_t max_document_size = std::size_t{1024} * 1024;

// Puts the rankings of the document `text` onto `target`, the book read
// from the file to be written: every game the document lists, or only game
// `game` when it is 1-7. It throws nothing: memory that runs out is a
// problem too.
import_result import_document(std::string_view text, const score_book& target,
                              int game);

#endif
