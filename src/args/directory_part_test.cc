/*
 * Pins the byte search and the directory split for Shift-JIS text, above all where a second byte
 * has the value of a backslash.
 */
#include "args/directory_part.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SjisStrrchr, StepsOverDoubleByteCharacters) {
  // The backslash values at 3 and 7 are second bytes, which leaves the one at 5 as the last real
  // one.
  const char text[] = "a\\\x95\\b\\\x95\\";  // 表 is 0x95 0x5C
  EXPECT_EQ(sjis_strrchr(text, '\\'), text + 5);
  EXPECT_EQ(sjis_strrchr("\x95\\", '\\'), nullptr);
  EXPECT_EQ(sjis_strrchr("abc", '\\'), nullptr);
  // A lead byte before something that is no second byte stands alone.
  const char lone[] = "\x95\x1f\\";
  EXPECT_EQ(sjis_strrchr(lone, '\\'), lone + 2);
  const char at_end[] = "x\\\x95";
  // The closing NUL does not pair with the lead byte before it.
  EXPECT_EQ(sjis_strrchr(at_end, '\\'), at_end + 1);
}

TEST(DirectoryPart, Table) {
  const std::pair<const char*, std::string> cases[] = {
      {"*.dat", ""},        {"c:*.dat", "c:"},           {"d\\e/f*", "d\\e/"},
      {"d/e\\f*", "d/e\\"}, {"c:\\x\\*.dat", "c:\\x\\"}, {"\\*.dat", "\\"},
      {"a:b/c:*", "a:b/"},  {"x\\\x95\\*.dat", "x\\"},   {"\x95\\*.dat", ""},
  };
  for (const auto& [pattern, part] : cases)
    EXPECT_EQ(std::string(pattern, directory_part_length(pattern)), part)
        << pattern;
}

}  // namespace
