#include "text/catalog.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp932_encode.h"
#include "text/utf8.h"

namespace {

// Whether every character of the UTF-8 text has a CP932 form.
bool cp932_holds(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t n = utf8_sequence_length(utf8.substr(i));
    if (n == 0) return false;
    char out[cp932::max_encoded];
    if (cp932::encode(utf8_decode(utf8.substr(i), n), out) == 0) return false;
    i += n;
  }
  return true;
}

// po/ja.po as the program carries it (tests/catalog_test.py holds it to
// the sources): each translation is found, and a Shift-JIS locale shows it
// whole.
TEST(Catalog, EveryTranslationIsFoundAndHeldByCp932) {
  ASSERT_FALSE(japanese_catalog().empty());
  for (const catalog_entry& e : japanese_catalog()) {
    EXPECT_EQ(translation(e.english, language::japanese), e.translated)
        << e.english;
    EXPECT_EQ(translation(e.english, language::english), e.english);
    EXPECT_TRUE(cp932_holds(e.translated)) << e.translated;
  }
  EXPECT_EQ(translation("no such message", language::japanese),
            "no such message");
}

}  // namespace
