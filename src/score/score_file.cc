#include "score/score_file.h"

#include <span>

#include "platform/file_io.h"
#include "score/score_codec.h"

load_status load_score_file(const std::string& path, score_book& book,
                            bool* missing) {
  score_file_bytes bytes;
  std::size_t length = 0;
  const platform::read_result result =
      platform::read_file_prefix(path, bytes, length);
  if (missing != nullptr) *missing = result == platform::read_result::not_found;
  if (result != platform::read_result::ok) {
    fill_with_empty(book);
    return load_status::cannot_open;
  }
  return decode_score_book(std::span(bytes.data(), length), book);
}

int save_score_file(const std::string& path, const score_book& book) {
  key_stream keys;
  const score_file_bytes bytes = encode_score_book(book, keys);
  return platform::replace_file(path, bytes) ? 0 : 1;
}
