// Score files on disk: thin edges over the codec.
#ifndef TARVO_SCORE_SCORE_FILE_H
#define TARVO_SCORE_SCORE_FILE_H

#include <string>

#include "score/load_status.h"
#include "score/score_entry.h"

// Reads the file into the book; see decode_score_book for what the book then
// holds. Any failure to open or read gives cannot_open with an empty book;
// `missing`, when given, tells whether that was because no such file exists.
load_status load_score_file(const std::string& path, score_book& book,
                            bool* missing = nullptr);

// Writes the book as a full 2240-byte file in place of the old one, which is
// left as it was on any failure. Returns 0 on success, 1 on failure.
int save_score_file(const std::string& path, const score_book& book);

#endif
