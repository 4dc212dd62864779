// The text of a field is what its JSON string reads back as.
#include "json/exported_text.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "json/json_string.h"

namespace {

std::string read_back(std::string_view field) {
  // Room for the longest form of each byte plus the two quotes; the unused tail is cut off before
  // parsing.
  std::string json(field.size() * json_per_stored_byte + 2, '\0');
  json[0] = '"';
  char* end = put_json_cp932(json.data() + 1, field);
  *end++ = '"';
  json.resize(static_cast<std::size_t>(end - json.data()));
  return nlohmann::json::parse(json).get<std::string>();
}

TEST(ExportedText, IsWhatTheDocumentReadsBackAsForEveryOneOrTwoBytes) {
  for (int a = 0; a < 256; ++a) {
    const std::string one(1, static_cast<char>(a));
    ASSERT_EQ(exported_text(one), read_back(one)) << a;
    for (int b = 0; b < 256; ++b) {
      const std::string two = {static_cast<char>(a), static_cast<char>(b)};
      ASSERT_EQ(exported_text(two), read_back(two)) << a << " " << b;
    }
  }
  // In order: two kanji, a half-width kana, F0 40 which reads as U+E000, the unassigned pair 85 40
  // which becomes a single U+FFFD, a control byte kept as it is, and a lead byte with nothing
  // after it.
  const std::string longer = "\x8e\x52\x93\x63\xb1\xf0\x40\x85\x40\x01\x8e";
  EXPECT_EQ(exported_text(longer), "山田ｱ\ue000\ufffd\x01\ufffd");
  EXPECT_EQ(exported_text(longer), read_back(longer));
}

}  // namespace
