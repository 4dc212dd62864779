// Any bytes as a stored name or date shown on a UTF-8 terminal: the result
// is well-formed UTF-8 without control characters, and takes one column
// for each stored byte (half-width katakana and ASCII one column, the
// characters of pairs two).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "text/shown_utf8.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view field(reinterpret_cast<const char*>(data), size);
  std::string out(size * utf8_per_stored_byte + 1, '\0');
  out.resize(static_cast<std::size_t>(put_shown_cp932(out.data(), field) -
                                      out.data()));
  std::size_t columns = 0;
  for (std::size_t i = 0; i < out.size();) {
    const std::size_t n = utf8_sequence_length(std::string_view(out).substr(i));
    FUZZ_CHECK(n != 0);
    const char32_t c = utf8_decode(std::string_view(out).substr(i), n);
    FUZZ_CHECK(c >= 0x20 && c != 0x7f && (c < 0x80 || c >= 0xa0));
    FUZZ_CHECK(c < 0xe000 || c > 0xf8ff);  // no private use character
    columns += c < 0x80 || (c >= 0xff61 && c <= 0xff9f) ? 1 : 2;
    i += n;
  }
  FUZZ_CHECK(columns == size);
  return 0;
}
