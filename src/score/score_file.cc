/*
 * Loads a score book by reading the start of a file into a fixed buffer and decoding the bytes
 * read.
 */
#include "score/score_file.h"

#include <span>

#include "score/score_codec.h"

load_status load_score_file(platform::disk& disk, const std::string& path,
                            score_book& book, int* error, read_extent* extent) {
  score_file_bytes bytes;
  std::size_t length = 0;
  const int failure = disk.read_prefix(path, bytes, length);
  if (error != nullptr) *error = failure;
  // Cleared before the failure return, so a caller's old extent does not linger.
  if (extent != nullptr) *extent = {};
  if (failure != 0) {
    fill_with_empty(book);
    return load_status::cannot_open;
  }
  return decode_score_book(std::span(bytes.data(), length), book, extent);
}
