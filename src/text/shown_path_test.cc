#include "text/shown_path.h"

#include <gtest/gtest.h>

namespace {

TEST(NormalizePath, Cases) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Scores/A.SCR", "scores/a.scr"},
      {"dir\\a.scr", "dir/a.scr"},
      {"C:\\GAMES\\SOL.SCR", "c:/games/sol.scr"},
      // 表 is 0x95 0x5C: its second byte is not a separator, and is not
      // lowered either when it looks like a capital (0x83 0x41 is ア).
      {"\x95\x5c\\X", "\x95\x5c/x"},
      {"\x83\x41\x41", "\x83\x41\x61"},
      // A lead byte at the end stands alone.
      {"A\x95", "a\x95"},
      {"\xa0\\\xfd\\", "\xa0/\xfd/"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normalize_path(in), out) << in;
}

}  // namespace

namespace {

std::string shown(std::string_view path, text_form form,
                  bool normalized = true) {
  text_buffer out;
  if (normalized)
    append_shown_path(out, path, form);
  else
    append_safe_path(out, path, form);
  return std::string(out.view());
}

TEST(ShownPath, Utf8IsNormalizedByteByByteAndMadeSafe) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      // テ ends in 0x86, which Shift-JIS would take for a lead byte.
      {"テA.SCR", "テa.scr"},
      {"Dir\\スコア\\B.scr", "dir/スコア/b.scr"},
      {"\xe3\x83.scr", "??.scr"},         // a cut sequence
      {"\xc0\xaf\xed\xa0\x80", "?????"},  // overlong, surrogate
      {"a\x1b[0m\x7f", "a?[0m?"},
      {"\xc2\x9b"
       "1m",
       "??1m"},  // a C1 control
      {"\xf0\x9f\x83\x8f", "\xf0\x9f\x83\x8f"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(shown(in, text_form::utf8), out) << in;
  EXPECT_EQ(shown("テA.SCR", text_form::sjis), "テA.scr");
}

TEST(ShownPath, SafePathsAreNotNormalized) {
  EXPECT_EQ(shown("Dir\\A\x07", text_form::utf8, false), "Dir\\A?");
  EXPECT_EQ(shown("Dir\\A\x07\xff", text_form::sjis, false), "Dir\\A?\xff");
}

}  // namespace
