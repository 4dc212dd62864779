/*
 * Converts the Japanese of each listed text with iconv and compares the bytes with those stored,
 * then pins two widths.
 */
#include "text/sjis_texts.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

std::string to_cp932(std::string_view utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in(utf8);
  // Ample room, since these characters take no more bytes in CP932 than in UTF-8.
  std::string out(in.size() * 2, '\0');
  char* src = in.data();
  char* dst = out.data();
  std::size_t left = in.size();
  std::size_t room = out.size();
  EXPECT_NE(iconv(cd, &src, &left, &dst, &room), static_cast<std::size_t>(-1));
  iconv_close(cd);
  // iconv lowers room by what it wrote, so the difference is the length of the result.
  out.resize(out.size() - room);
  return out;
}

TEST(SjisTexts, EveryTextIsTheCp932FormOfItsJapanese) {
  for (const texts::sjis_text& t : texts::all)
    EXPECT_EQ(t.sjis, to_cp932(t.japanese)) << t.japanese;
}

TEST(SjisTexts, FixedWidths) {
  EXPECT_EQ(texts::nobody.sjis.size(), 14u);
  EXPECT_EQ(texts::table_heading.sjis.size(), 48u);
}

}  // namespace
