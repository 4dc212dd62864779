// Score files on disk: thin edges over the codec, read through the disk
// the run is given.
#ifndef TARVO_SCORE_SCORE_FILE_H
#define TARVO_SCORE_SCORE_FILE_H

#include <string>

#include "platform/disk.h"
#include "score/load_status.h"
#include "score/score_codec.h"
#include "score/score_entry.h"

// Reads the file into the book; see decode_score_book for what the book then
// holds. Any failure to open or read gives cannot_open with an empty book;
// `error`, when given, gets the errno of that failure (ENOENT when there is
// no such file), else 0; `extent`, how far the file could be read.
load_status load_score_file(platform::disk& disk, const std::string& path,
                            score_book& book, int* error = nullptr,
                            read_extent* extent = nullptr);

#endif
