#include "text/shown_names.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Names are converted once, but every one comes out as converting it
// afresh gives, also when far more names than slots take turns.
TEST(ShownNames, AsTheConversionOfEachNamePaddedTo16Columns) {
  std::mt19937 rng(17);
  const unsigned char bytes[] = {0x8e, 0x52, 0x93, 0x63, 0xb1, 0x41,
                                 0xf0, 0x40, 0x85, 0x00, 0x1b, 0xff};
  std::vector<std::array<char, 17>> names(300);
  for (auto& name : names) {
    name.fill('\0');
    for (std::size_t i = 0; i < 16; ++i)
      name[i] = static_cast<char>(bytes[rng() % sizeof bytes]);
  }
  shown_names shown;
  for (int round = 0; round < 5000; ++round) {
    const std::array<char, 17>& name = names[rng() % (round < 2500 ? 20 : 300)];
    const std::size_t stored = std::string_view(name.data()).size();
    std::string want(16 * 3 + 1, '\0');
    want.resize(static_cast<std::size_t>(
        put_shown_cp932(want.data(), {name.data(), stored}) - want.data()));
    want += std::string(16 - stored, ' ');
    std::string got(shown_names::room, '\0');
    got.resize(static_cast<std::size_t>(shown.put(got.data(), name.data()) -
                                        got.data()));
    ASSERT_EQ(got, want) << round;
  }
}

}  // namespace
