/*
 * Checks the shown_field routines against simpler ways to the same result. A plain byte loop gives
 * the expected 16 characters for the whole-block versions, which run through one function pointer
 * type, while the paired put_two is compared with two single puts. The random generators have
 * fixed seeds, so a failing trial number stands for the same input on each run.
 */
#include "text/shown_field.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/shown_byte.h"

namespace {

// What a field shows, worked out a byte at a time.
std::string reference(const shown_field::block& in) {
  std::string text;
  std::size_t i = 0;
  for (; i < 16 && in[i] != 0; ++i)
    text += shown_byte(static_cast<char>(in[i]));
  // i stopped at the first NUL or at 16, so the length is 16 either way: 'a', 0, 'b' gives "a" and
  // 15 blanks.
  return text + std::string(16 - i, ' ');
}

std::string shown(void (*show)(const shown_field::block&, shown_field::block&),
                  const shown_field::block& in) {
  shown_field::block text;
  show(in, text);
  return {reinterpret_cast<const char*>(text), 16};
}

TEST(ShownField, EveryImplementationShowsAsTheReference) {
  std::mt19937 rng(1220);
  // Mostly printable bytes, with NULs and control bytes mixed in.
  const unsigned char specials[] = {0, 0, 1, 0x1f, 0x20, 0x7f, 0x80, 0xff};
  for (int trial = 0; trial < 100000; ++trial) {
    shown_field::block in;
    // Two of the eight specials are NUL, so about one byte in 16 ends the field early; uniform
    // bytes alone would do so once in 256.
    for (unsigned char& b : in)
      b = rng() % 4 == 0 ? specials[rng() % 8]
                         : static_cast<unsigned char>(rng());
    const std::string want = reference(in);
    ASSERT_EQ(shown(shown_field::show_portable, in), want) << trial;
#if defined(__SSE2__)
    ASSERT_EQ(shown(shown_field::show_sse2, in), want) << trial;
#endif
  }
}

#if defined(__x86_64__)
// The two fields at once, the second after two blanks, as each alone.
TEST(ShownField, TwoFieldsAtOnceShowAsEachAlone) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2";
  std::mt19937 rng(2240);
  const unsigned char specials[] = {0, 0, 1, 0x1f, 0x20, 0x7f, 0x80, 0xff};
  for (int trial = 0; trial < 100000; ++trial) {
    // The first field, and the second at the end of its 16 bytes.
    unsigned char first[16];
    unsigned char second_block[16];
    for (unsigned char* field : {first, second_block})
      for (int i = 0; i < 16; ++i)
        field[i] = rng() % 4 == 0 ? specials[rng() % 8]
                                  : static_cast<unsigned char>(rng());
    const char* first_field = reinterpret_cast<const char*>(first);
    // 7 + 9 = 16: the field's last byte is the array's last.
    const char* second_field = reinterpret_cast<const char*>(second_block) + 7;
    char want_first[16];
    // 2 + 16 = 18 leaves 16 places after the blanks; only the first 16 characters are compared.
    char want_second[18] = {' ', ' '};
    shown_field::put<16>(want_first, first_field);
    shown_field::put_with_blanks<9>(want_second + 2, second_field);
    char got_first[16];
    char got_second[16];
    shown_field::put_two<9, 2>(got_first, first_field, got_second,
                               second_field);
    ASSERT_EQ(std::string(got_first, 16), std::string(want_first, 16)) << trial;
    ASSERT_EQ(std::string(got_second, 16), std::string(want_second, 16))
        << trial;
  }
}
#endif

TEST(ShownField, NarrowFieldsStopAtTheirWidth) {
  char out[10];
  std::memset(out, '#', sizeof out);
  shown_field::put<9>(out, "'26/12/20x");
  EXPECT_EQ(std::string(out, 10), "'26/12/20#");
  // The seven blanks must also overwrite what the put before left in out.
  shown_field::put<9>(out, "ab\0cdefgh");
  EXPECT_EQ(std::string(out, 10), "ab       #");
}

}  // namespace
