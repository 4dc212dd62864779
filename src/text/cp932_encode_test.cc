// The conversion to CP932 held to glibc's iconv, character by character.
#include "text/cp932_encode.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "text/cp932.h"
#include "text/utf8.h"

namespace {

// What iconv makes of the character, UTF-8 to CP932, or nothing when it
// refuses it or gives no bytes for it.
std::optional<std::string> iconv_cp932(char32_t c) {
  static iconv_t cd = iconv_open("CP932", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[4];
  char out[8];
  char* src = in;
  char* dst = out;
  std::size_t left = static_cast<std::size_t>(put_utf8(in, c) - in);
  std::size_t room = sizeof out;
  if (iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) ||
      room == sizeof out)
    return std::nullopt;
  return std::string(out, sizeof out - room);
}

std::optional<std::string> encoded(char32_t c) {
  char out[cp932::max_encoded];
  const std::size_t n = cp932::encode(c, out);
  if (n == 0) return std::nullopt;
  return std::string(out, n);
}

TEST(Cp932Encode, EveryCharacterIsAsIconvConvertsIt) {
  int held = 0;
  for (char32_t c = 0; c < 0x110000; ++c) {
    if (c >= 0xd800 && c < 0xe000) continue;
    const std::optional<std::string> want = iconv_cp932(c);
    ASSERT_EQ(encoded(c), want) << std::hex << static_cast<unsigned>(c);
    held += want.has_value();
  }
  // ASCII, 65 single bytes beyond it, the pairs, and the user-defined area.
  EXPECT_EQ(held, 128 + 9278);
}

TEST(Cp932Encode, WhatItRefusesAndWhereThePrivateUseAreaGoes) {
  for (const char32_t c :
       {U'\u00e9', U'\u00c0', U'\ufffd', U'\U0001f600', U'\u0080', U'\u009f',
        U'\u20ac', U'\ue758', U'\U000e0001', U'\U0010ffff', U'\u4e02'}) {
    EXPECT_EQ(encoded(c), std::nullopt) << static_cast<unsigned>(c);
    EXPECT_EQ(iconv_cp932(c), std::nullopt) << static_cast<unsigned>(c);
  }
  EXPECT_EQ(encoded(U'\ue000'), "\xf0\x40");
  EXPECT_EQ(encoded(U'\ue757'), "\xf9\xfc");
  // Greek and Cyrillic are there, and half-width katakana stay single.
  EXPECT_EQ(encoded(U'\u03a9'), "\x83\xb6");
  EXPECT_EQ(encoded(U'\u0416'), "\x84\x47");
  EXPECT_EQ(encoded(U'\uff71'), "\xb1");
}

// Every pair the display maps comes back to itself, unless CP932 has the
// character twice (the NEC and IBM rows), when it comes back to iconv's
// choice, which maps to the same character.
TEST(Cp932Encode, EveryMappedPairComesBackToItsCharacter) {
  int same = 0;
  for (int lead = 0x81; lead <= 0xfc; ++lead) {
    if (!is_sjis_lead_byte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xfc; ++trail) {
      if (!is_sjis_trail_byte(static_cast<unsigned char>(trail))) continue;
      const char16_t c = cp932::pair(static_cast<unsigned char>(lead),
                                     static_cast<unsigned char>(trail));
      if (c == 0) continue;
      const std::optional<std::string> back = encoded(c);
      ASSERT_TRUE(back.has_value()) << lead << " " << trail;
      ASSERT_EQ(back->size(), 2u);
      const auto l = static_cast<unsigned char>((*back)[0]);
      const auto t = static_cast<unsigned char>((*back)[1]);
      ASSERT_EQ(cp932::pair(l, t), c);
      same += l == lead && t == trail;
    }
  }
  EXPECT_EQ(same, 7724 + 1880 - 398);
}

}  // namespace
