/*
 * Checks put_iso_date against a table of stored dates, passing each through a helper that turns a
 * refusal into text, so that one string comparison covers both outcomes.
 */
#include "json/iso_date.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What put_iso_date gives, or "null".
std::string iso(std::string_view stored) {
  char out[10];
  // The ten bytes get no terminator, hence the explicit length; on false, `out` is still
  // uninitialized and must not be read.
  return put_iso_date(out, stored) ? std::string(out, 10) : "null";
}

TEST(IsoDate, RealDaysWithStrptimesCentury) {
  // Nine-byte rows get past the length check to a later one: in "'20/1 /27" the space minus '0'
  // wraps to a huge unsigned value, above 9.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"'20/11/27", "2020-11-27"},
      {"'69/01/01", "1969-01-01"},
      {"'99/12/31", "1999-12-31"},
      {"'00/01/31", "2000-01-31"},
      {"'68/12/31", "2068-12-31"},
      {"'00/02/29", "2000-02-29"},  // 2000 is a leap year
      {"'24/02/29", "2024-02-29"},
      {"'96/02/29", "1996-02-29"},
      {"'23/02/29", "null"},
      {"'70/02/29", "null"},
      {"'21/04/31", "null"},
      {"'21/04/30", "2021-04-30"},
      {"'00/00/00", "null"},  // the empty entry's date
      {"'20/00/10", "null"},
      {"'20/13/10", "null"},
      {"'20/12/00", "null"},
      {"'20/12/32", "null"},
      {"20/11/27", "null"},
      {"'20/11/2", "null"},
      {"'20-11-27", "null"},
      {"\"20/11/27", "null"},
      {"'2a/11/27", "null"},
      {"'20/1 /27", "null"},
      {"'20/11/2\x82", "null"},
      {"'\x82\x4f/11/27", "null"},
      {"", "null"},
  };
  // EXPECT_EQ lets the remaining rows run after a mismatch.
  for (const auto& [stored, want] : cases)
    EXPECT_EQ(iso(stored), want) << stored;
}

}  // namespace
