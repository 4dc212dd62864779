#include "score/record_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "score/read_record.h"
#include "score/record.h"
#include "score/score_codec.h"
#include "text/cp932.h"

namespace {

score_entry with_name(std::string_view bytes) {
  score_entry e = empty_entry;
  e.name.fill('\0');
  std::memcpy(e.name.data(), bytes.data(),
              std::min<std::size_t>(16, bytes.size()));
  return e;
}

TEST(RecordForm, Names) {
  const struct {
    std::string_view name;
    bool form;
  } cases[] = {
      {"taro", true},
      {"ABCDEFGHIJKLMNOP", true},  // 16 bytes, no terminator
      {"\x8e\x52\x93\x63\x91\xbe\x98\x59\x8e\x52\x93\x63\x91\xbe\x98\x59",
       true},                  // 山田太郎 twice
      {"\xb1\xb2\xdf", true},  // half-width katakana
      {"a\x7f", true},         // DEL, as --import writes it
      {std::string_view("ab\0\x01\xff", 5), true},  // past the terminator
      {"", false},
      {"\x01"
       "a",
       false},
      {"a\x1b[0m", false},
      {"a\x81", false},                // a lead byte, then the terminator
      {"ABCDEFGHIJKLMNO\x82", false},  // a character cut by byte 16
      {"\x81\xad", false},             // a pair CP932 does not map
      {"\x80", false},
      {"\xa0", false},
      {"\xfd", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(name_has_form(with_name(c.name)), c.form) << c.name;
  EXPECT_TRUE(has_game_form(empty_entry));
}

TEST(RecordForm, TimesAndDates) {
  score_entry e = empty_entry;
  for (const int time : {0, 86399}) {
    e.time = time;
    EXPECT_TRUE(time_has_form(e)) << time;
  }
  for (const int time : {86400, 16777215}) {
    e.time = time;
    EXPECT_FALSE(time_has_form(e)) << time;
  }
  const struct {
    std::string_view date;
    bool form;
  } dates[] = {
      {"'26/12/20", true},  {"'00/00/00", true},  {"'99/99/99", true},
      {"2026/12/2", false}, {"'26/12/2", false},  {"'26-12-20", false},
      {"yesterday", false}, {"'2a/12/20", false}, {"", false},
  };
  for (const auto& c : dates) {
    e.date.fill('\0');
    std::memcpy(e.date.data(), c.date.data(), c.date.size());
    EXPECT_EQ(date_has_form(e), c.form) << c.date;
  }
}

// A fast generator for many random bytes; a fixed seed, so the same every
// run.
struct splitmix {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = state += 0x9e3779b97f4a7c15u;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
  void fill(std::uint8_t* out, std::size_t n) {
    for (std::size_t i = 0; i < n; i += 8) {
      const std::uint64_t v = next();
      std::memcpy(out + i, &v, std::min<std::size_t>(8, n - i));
    }
  }
};

// The share of random names with the form: the text ends at a NUL or at
// byte 16, and every character before is one of `singles` bytes or
// `pairs` pairs; the first byte is no NUL.
double derived_name_share() {
  int singles = 0;
  for (int b = 1; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    if (is_sjis_lead_byte(c)) continue;
    const auto s = cp932::single(c);
    singles += s && *s >= 0x20;
  }
  long pairs = 0;
  for (int lead = 0; lead < 256; ++lead)
    for (int trail = 0; trail < 256; ++trail)
      if (is_sjis_lead_byte(static_cast<unsigned char>(lead)) &&
          is_sjis_trail_byte(static_cast<unsigned char>(trail)))
        pairs += cp932::pair(static_cast<unsigned char>(lead),
                             static_cast<unsigned char>(trail)) >= 0x20;
  // rest[n]: the share of n bytes left that end the name well.
  double rest[17];
  rest[0] = 1;
  for (int n = 1; n <= 16; ++n)
    rest[n] = 1.0 / 256 + singles / 256.0 * rest[n - 1] +
              (n >= 2 ? static_cast<double>(pairs) / 65536 * rest[n - 2] : 0);
  return rest[16] - 1.0 / 256;
}

// Whether `seen` of `n` is the share `p`, within five standard deviations.
void expect_share(const char* what, long seen, long n, double p) {
  const double want = p * static_cast<double>(n);
  const double sigma = std::sqrt(want * (1 - p));
  EXPECT_LT(std::abs(static_cast<double>(seen) - want), 5 * sigma + 1)
      << what << ": " << seen << " of " << n << ", derived " << want;
}

// The rule's false acceptance, factor by factor. Random stored bytes give
// uniform, independent plain bytes (each is two stored bytes exclusive-
// ored), so the factors multiply; each is measured on random records where
// it is seen often enough, and the product gives the chance that a random
// record past a failure is taken, and that a random file whose first
// record fails is taken for a score file.
TEST(FalseAcceptance, EachFactorAsDerived) {
  const double checksum = 1.0 / 256;
  const double name = derived_name_share();
  const double time = 86400.0 / (1 << 24);
  const double apostrophe = 1.0 / 256, slash = 1.0 / 256, digit = 10.0 / 256;
  const double date = apostrophe * slash * slash * std::pow(digit, 6);

  constexpr long n = 1 << 22;
  splitmix random{2240};
  long holds = 0, names = 0, times = 0, apostrophes = 0, slashes = 0,
       digits = 0, holds_and_name = 0, holds_and_time = 0, name_and_time = 0;
  for (long k = 0; k < n; ++k) {
    record stored;
    random.fill(stored.data(), stored.size());
    record plain;
    const bool held = read_record_portable(stored.data(), plain);
    const score_entry e = entry_from_record(plain);
    const bool named = name_has_form(e);
    const bool timed = time_has_form(e);
    holds += held;
    names += named;
    times += timed;
    apostrophes += e.date[0] == '\'';
    slashes += (e.date[3] == '/') + (e.date[6] == '/');
    for (const int i : {1, 2, 4, 5, 7, 8})
      digits += e.date[i] >= '0' && e.date[i] <= '9';
    holds_and_name += held && named;
    holds_and_time += held && timed;
    name_and_time += named && timed;
  }
  expect_share("checksum", holds, n, checksum);
  expect_share("name", names, n, name);
  expect_share("time", times, n, time);
  expect_share("date's apostrophe", apostrophes, n, apostrophe);
  expect_share("date's slashes", slashes, 2 * n, slash);
  expect_share("date's digits", digits, 6 * n, digit);
  expect_share("checksum and name", holds_and_name, n, checksum * name);
  expect_share("checksum and time", holds_and_time, n, checksum * time);
  expect_share("name and time", name_and_time, n, name * time);

  // About 1.6e-22 a record, and 2e-61 a file: below one in a million and
  // one in a billion. Without the date's factor, 7.4e-7 and 2.2e-14: the
  // threshold is the least that holds the file's aim even for bytes that
  // give every date the form.
  const double record = checksum * name * time * date;
  const double dateless = checksum * name * time;
  // The chance that k of the other 69 records are taken, about.
  const auto file = [](double p, int k) {
    double choose = 1;
    for (int i = 0; i < k; ++i) choose = choose * (69 - i) / (i + 1);
    return choose * std::pow(p, k);
  };
  constexpr int k = records_that_make_a_score_file;
  EXPECT_LT(record, 1e-6);
  EXPECT_LT(file(record, k), 1e-9);
  EXPECT_LT(dateless, 1e-6);
  EXPECT_LT(file(dateless, k), 1e-9);
  EXPECT_GT(file(dateless, k - 1), 1e-9);
}

// A million random files: none whose first record fails is a score file,
// and in none is a record past a failure taken.
TEST(FalseAcceptance, AMillionRandomFiles) {
  splitmix random{70};
  std::vector<std::uint8_t> bytes(score_file_size);
  score_book book;
  long first_failed = 0;
  for (long k = 0; k < 1000000; ++k) {
    random.fill(bytes.data(), bytes.size());
    read_extent extent;
    const load_status status = decode_score_book(bytes, book, &extent);
    record plain;
    int good = 0;
    while (good < 70 && read_record_portable(bytes.data() + good * 32, plain))
      ++good;
    if (good == 0) {
      ++first_failed;
      ASSERT_EQ(status, load_status::not_score_file) << k;
    }
    ASSERT_EQ(extent.taken, good) << k;
  }
  EXPECT_GT(first_failed, 990000);
}

}  // namespace
