// The CP932 table and the conversions built on it, held to glibc's iconv.
#include "text/cp932.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "text/shown_utf8.h"
#include "text/sjis_texts.h"
#include "text/utf8.h"

namespace {

// What iconv makes of the bytes as CP932, or nothing when it refuses them.
std::optional<std::u32string> iconv_cp932(const std::string& bytes) {
  static iconv_t cd = iconv_open("UTF-32LE", "CP932");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string in = bytes;
  std::u32string out(8, U'\0');
  char* src = in.data();
  char* dst = reinterpret_cast<char*>(out.data());
  std::size_t left = in.size();
  std::size_t room = out.size() * sizeof(char32_t);
  if (iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1))
    return std::nullopt;
  out.resize(out.size() - room / sizeof(char32_t));
  return out;
}

TEST(Cp932, EveryPairIsAsIconvConvertsIt) {
  int mapped = 0;
  int user_defined = 0;
  for (int lead = 0x81; lead <= 0xfc; ++lead) {
    if (!is_sjis_lead_byte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xfc; ++trail) {
      if (!is_sjis_trail_byte(static_cast<unsigned char>(trail))) continue;
      const std::string bytes = {static_cast<char>(lead),
                                 static_cast<char>(trail)};
      const std::optional<std::u32string> want = iconv_cp932(bytes);
      const char16_t got = cp932::pair(static_cast<unsigned char>(lead),
                                       static_cast<unsigned char>(trail));
      ASSERT_EQ(got == 0, !want.has_value()) << lead << " " << trail;
      if (!want) continue;
      ASSERT_EQ(*want, std::u32string(1, got)) << lead << " " << trail;
      const bool uda =
          cp932::is_user_defined_lead(static_cast<unsigned char>(lead));
      user_defined += uda;
      mapped += !uda;
    }
  }
  EXPECT_EQ(mapped, 7724);
  EXPECT_EQ(user_defined, 1880);
}

TEST(Cp932, EverySingleByteIsAsIconvConvertsIt) {
  int katakana = 0;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    if (is_sjis_lead_byte(byte)) continue;
    const std::optional<std::u32string> want =
        iconv_cp932(std::string(1, static_cast<char>(b)));
    const std::optional<char16_t> got = cp932::single(byte);
    ASSERT_EQ(got.has_value(), want.has_value()) << b;
    if (!got) continue;
    EXPECT_EQ(*want, std::u32string(1, *got)) << b;
    katakana += b >= 0xa1 && b <= 0xdf;
  }
  EXPECT_EQ(katakana, 63);
}

// Each character the walk finds: its code (-1 for none), stored bytes, and
// whether it is of the user-defined area.
std::vector<std::tuple<int, int, bool>> steps(std::string_view bytes) {
  std::vector<std::tuple<int, int, bool>> out;
  cp932::walk(bytes, [&out](cp932::place at) {
    const cp932::step s = cp932::step_at(at);
    out.emplace_back(s.mapped ? int{s.c} : -1, s.stored, s.user_defined);
    return s.stored;
  });
  return out;
}

TEST(Cp932Walk, DividesBytesIntoCharacters) {
  using steps_t = std::vector<std::tuple<int, int, bool>>;
  const std::pair<std::string_view, steps_t> cases[] = {
      {"", {}},
      {"\x8e\x52"
       "a",
       {{0x5c71, 2, false}, {'a', 1, false}}},
      {"\xb1\x01", {{0xff71, 1, false}, {0x01, 1, false}}},
      {"\xf0\x40", {{0xe000, 2, true}}},  // the user-defined area
      {"\x85\x40", {{-1, 2, false}}},     // a pair CP932 leaves unmapped
      {"\x8e", {{-1, 1, false}}},         // a lead byte at the end
      {"\x8e\x30", {{-1, 1, false}, {'0', 1, false}}},
      {"\x81\x7f", {{-1, 1, false}, {0x7f, 1, false}}},  // 0x7F: no trail
      {"\x8e\x8e\x52", {{0x8a66, 2, false}, {'R', 1, false}}},
      {"\x80\xa0\xfd", {{-1, 1, false}, {-1, 1, false}, {-1, 1, false}}},
  };
  for (const auto& [bytes, want] : cases)
    EXPECT_EQ(steps(bytes), want) << bytes;
}

std::string shown(std::string_view field) {
  std::string out(field.size() * utf8_per_stored_byte + 1, '\0');
  out.resize(static_cast<std::size_t>(put_shown_cp932(out.data(), field) -
                                      out.data()));
  return out;
}

TEST(ShownCp932, ByteClasses) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"abc ~\\", "abc ~\\"},
      {"\x8e\x52\x93\x63", "山田"},
      {"\xb1\xdf\xa1", "ｱﾟ｡"},       // half-width katakana
      {"\xf0\x40\xf9\xfc", "????"},  // the user-defined area
      {"\x85\x40\xeb\x40", "????"},  // pairs CP932 leaves unmapped
      {"\x81\x7f", "??"},       // 0x7F is no trail byte: "?", then DEL as "?"
      {"\x8e", "?"},            // a lead byte at the end
      {"\x8e\x30", "?0"},       // no trail byte after it
      {"\x8e\x8e\x52", "試R"},  // a pair, then a byte alone
      {"\x80\xa0\xfd\xfe\xff", "?????"},
      {"\x01\x1b\x7f\t", "????"},
  };
  for (const auto& [field, want] : cases)
    EXPECT_EQ(shown(field), want) << field;
}

TEST(ShownCp932, TheProgramsTextsComeOutAsTheirJapanese) {
  for (const texts::sjis_text& t : texts::all)
    EXPECT_EQ(shown(t.sjis), t.japanese);
}

}  // namespace
