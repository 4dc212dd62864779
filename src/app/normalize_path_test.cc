#include "app/normalize_path.h"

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
