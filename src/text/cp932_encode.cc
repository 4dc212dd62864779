/*
 * Splits what encoded_bytes gives into CP932 bytes, lead byte first.
 */
#include "text/cp932_encode.h"

#include <cstdint>

#include "text/cp932_encode_table.h"

std::size_t cp932::encode(char32_t c, char* out) {
  const std::uint16_t bytes = encoded_bytes(c);
  // U+0000 also encodes to 0, yet is one valid byte.
  if (bytes == 0 && c != 0) return 0;
  if (bytes < 0x100) {
    *out = static_cast<char>(bytes);
    return 1;
  }
  out[0] = static_cast<char>(bytes >> 8);
  out[1] = static_cast<char>(bytes & 0xff);
  return 2;
}
