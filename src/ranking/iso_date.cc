/*
 * Checks a stored date's layout, then its calendar day, and only then writes, so a refused date
 * leaves the output untouched.
 */
#include "ranking/iso_date.h"

#include <cstring>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int two_digit_value(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

int days_in_month(int year, int month) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 is a leap year by the 400 rule, so '00/02/29 is accepted and '01/02/29 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

bool put_iso_date(char* out, std::string_view stored) {
  if (stored.size() != 9) return false;
  const char* p = stored.data();
  if (p[0] != '\'' || p[3] != '/' || p[6] != '/') return false;
  for (const int i : {1, 2, 4, 5, 7, 8})
    if (!is_digit(p[i])) return false;
  const int yy = two_digit_value(p + 1);
  const int month = two_digit_value(p + 4);
  const int day = two_digit_value(p + 7);
  const int year = yy >= 69 ? 1900 + yy : 2000 + yy;
  // The month is tested first because days_in_month() uses it as an index.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
    return false;
  std::memcpy(out, yy >= 69 ? "19" : "20", 2);
  std::memcpy(out + 2, p + 1, 2);
  out[4] = '-';
  std::memcpy(out + 5, p + 4, 2);
  out[7] = '-';
  std::memcpy(out + 8, p + 7, 2);
  return true;
}
