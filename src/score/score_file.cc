/*
 * Reads at most the 2240 bytes of a score file through the disk and decodes them, or empties the
 * book when the read fails.
 */
#include "score/score_file.h"

#include <span>

#include "score/score_codec.h"

file_read load_score_file(platform::disk& disk, const std::string& path,
                          score_book& book) {
  score_file_bytes bytes;
  std::size_t length = 0;
  file_read read;
  read.error = disk.read_prefix(path, bytes, length);
  if (read.error != 0) {
    fill_with_empty(book);
    return read;
  }
  // The span ends at `length`, as the bytes of the buffer past it were never set.
  read.status =
      decode_score_book(std::span(bytes.data(), length), book, &read.extent);
  return read;
}
