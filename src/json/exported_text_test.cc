// The text of a field is what its JSON string reads back as, and the
// import writes the field's bytes again from it exactly where the export
// says it does.
#include "json/exported_text.h"

#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "json/import_fields.h"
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

// What store_text makes of the field's exported text, "" where it refuses
// the text.
std::string stored_again(const std::string& stored) {
  std::array<char, 16> field{};
  fault_list faults;
  if (!store_text(exported_text(stored), field, "name", {"name"}, 0, faults))
    return "";
  return std::string(field.data(), std::string_view(field.data()).size());
}

// Whether the export says the import writes the bytes back, as it writes
// the text.
bool said_back(const std::string& stored) {
  std::string json(stored.size() * json_per_stored_byte, '\0');
  const bool back = put_json_cp932_checked(json.data(), stored).written_back;
  EXPECT_EQ(back, imports_as_stored(stored));
  return back;
}

TEST(ExportedText, ImportsAsStoredIsWhatStoreTextWritesForEveryOneOrTwoBytes) {
  for (int a = 1; a < 256; ++a) {
    const std::string one(1, static_cast<char>(a));
    ASSERT_EQ(said_back(one), stored_again(one) == one) << a;
    for (int b = 1; b < 256; ++b) {
      const std::string two = {static_cast<char>(a), static_cast<char>(b)};
      ASSERT_EQ(said_back(two), stored_again(two) == two) << a << " " << b;
    }
  }
  // Ⅰ纊 by the IBM and NEC-selected codes, and as iconv writes it; one
  // character whose bytes do not come back spoils the name; none at all is
  // refused.
  EXPECT_FALSE(imports_as_stored("\xfa\x4a\xed\x40"));
  EXPECT_TRUE(imports_as_stored("\x87\x54\xfa\x5c"));
  EXPECT_EQ(stored_again("\xfa\x4a\xed\x40"), "\x87\x54\xfa\x5c");
  EXPECT_TRUE(imports_as_stored("ab\xb1\x82\xa0"));
  EXPECT_FALSE(imports_as_stored("ab\xb1\x82\xa0\x8e"));
  EXPECT_FALSE(imports_as_stored(""));
}

}  // namespace
