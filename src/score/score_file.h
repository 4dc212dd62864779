// Score files on disk: thin edges over the codec, read through the disk
// the run is given, and what reading one found.
#ifndef TARVO_SCORE_SCORE_FILE_H
#define TARVO_SCORE_SCORE_FILE_H

#include <string>

#include "platform/disk.h"
#include "score/load_status.h"
#include "score/score_codec.h"
#include "score/score_entry.h"

// A score file as a run read it.
struct file_read {
  load_status status = load_status::cannot_open;
  int error = 0;       // cannot_open: the errno (ENOENT: no such file)
  read_extent extent;  // what of it was read

  // A display shows a file read whole or of an older layout.
  bool shown() const {
    return status == load_status::ok || status == load_status::old_version;
  }
  // A merge takes all it could read of any score file, a damaged one too.
  bool merged() const {
    return status != load_status::cannot_open &&
           status != load_status::not_score_file;
  }
  bool damaged() const { return status == load_status::damaged; }
};

// Reads the file into the book; see decode_score_book for what the book then
// holds. Any failure to open or read gives cannot_open, with its errno, and
// an empty book.
file_read load_score_file(platform::disk& disk, const std::string& path,
                          score_book& book);

#endif
