// Decoding, encoding and decoding again gives the same entries.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "score/score_codec.h"

// Decodes the input without testing the status, so even bytes not reported as ok must leave a book
// that comes through encoding and a second decoding unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  score_book book;
  decode_score_book(std::span(data, size), book);
  key_stream keys;
  const score_file_bytes bytes = encode_score_book(book, keys);
  score_book again;
  FUZZ_CHECK(decode_score_book(bytes, again) == load_status::ok);
  FUZZ_CHECK(again == book);
  return 0;
}
