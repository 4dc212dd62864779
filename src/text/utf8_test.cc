#include "text/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The character of the first `n` bytes when they are its one shortest
// form, as a decoder that knows nothing of lead byte ranges tells it.
std::optional<char32_t> reference(std::string_view bytes, std::size_t n) {
  constexpr unsigned char lead_mask[] = {0, 0x80, 0xe0, 0xf0, 0xf8};
  constexpr unsigned char lead_bits[] = {0, 0x00, 0xc0, 0xe0, 0xf0};
  if (bytes.size() < n) return std::nullopt;
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  if ((b0 & lead_mask[n]) != lead_bits[n]) return std::nullopt;
  char32_t c = b0 & static_cast<unsigned char>(~lead_mask[n]);
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b & 0xc0) != 0x80) return std::nullopt;
    c = c << 6 | (b & 0x3f);
  }
  if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return std::nullopt;
  char again[4];
  if (std::string_view(again, put_utf8(again, c)) != bytes.substr(0, n))
    return std::nullopt;  // an overlong form
  return c;
}

// Every lead byte before every second byte, with third and fourth bytes
// in and out of the continuation range, cut at every length.
TEST(Utf8, SequenceLengthIsTheShortestFormRule) {
  const unsigned char later[] = {0x41, 0x80, 0xbf, 0xc0};
  for (int b0 = 0; b0 < 256; ++b0)
    for (int b1 = 0; b1 < 256; ++b1)
      for (const unsigned char b2 : later)
        for (const unsigned char b3 : later) {
          const char all[] = {static_cast<char>(b0), static_cast<char>(b1),
                              static_cast<char>(b2), static_cast<char>(b3)};
          for (std::size_t size = 1; size <= 4; ++size) {
            const std::string_view bytes(all, size);
            std::size_t want = 0;
            std::optional<char32_t> c;
            for (std::size_t n = 1; n <= 4 && want == 0; ++n)
              if ((c = reference(bytes, n))) want = n;
            ASSERT_EQ(utf8_sequence_length(bytes), want)
                << b0 << " " << b1 << " " << int{b2} << " " << int{b3} << " "
                << size;
            ASSERT_EQ(utf8_length_at(bytes.data(), size), want);
            if (want == 0) continue;
            std::size_t length = 0;
            ASSERT_EQ(utf8_next(bytes.data(), length), *c);
            ASSERT_EQ(length, want);
            ASSERT_EQ(utf8_decode(bytes, want), *c);
          }
        }
  EXPECT_EQ(utf8_sequence_length(""), 0u);
}

}  // namespace
