// A stored date as ISO 8601, for data: the games store "'YY/MM/DD".
#ifndef TARVO_JSON_ISO_DATE_H
#define TARVO_JSON_ISO_DATE_H

#include <array>
#include <cstring>
#include <string_view>

// Writes "YYYY-MM-DD" (ten bytes) at `out` and returns true when `stored`
// is exactly "'YY/MM/DD" and names a real calendar day; the century is as
// strptime's %y takes it: 69-99 are 1969-1999, 00-68 are 2000-2068.
// Otherwise writes nothing and returns false. Since the form holds no NUL,
// the whole nine bytes of a date field may be given for the text before
// its terminator. Every entry of a document has a date, so this is inline.
inline bool put_iso_date(char* out, std::string_view stored) {
  if (stored.size() != 9) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(stored.data());
  if (p[0] != '\'' || p[3] != '/' || p[6] != '/') return false;
  std::array<unsigned, 6> d{};
  unsigned bad = 0;
  for (std::size_t i = 0; i < 6; ++i) {
    d[i] = p[1 + i + i / 2] - unsigned{'0'};
    bad |= d[i] > 9 ? 1u : 0u;
  }
  if (bad != 0) return false;
  const unsigned yy = d[0] * 10 + d[1];
  const unsigned month = d[2] * 10 + d[3];
  const unsigned day = d[4] * 10 + d[5];
  // 1969-2068 holds one century year, 2000, and it is a leap year: every
  // fourth year is one.
  constexpr unsigned char days[] = {31, 28, 31, 30, 31, 30,
                                    31, 31, 30, 31, 30, 31};
  const bool leap_day = month == 2 && yy % 4 == 0;
  if (month - 1 > 11 || day == 0 || day > days[month - 1] + unsigned{leap_day})
    return false;
  const bool last_century = yy >= 69;
  out[0] = last_century ? '1' : '2';
  out[1] = last_century ? '9' : '0';
  std::memcpy(out + 2, p + 1, 2);
  out[4] = '-';
  std::memcpy(out + 5, p + 4, 2);
  out[7] = '-';
  std::memcpy(out + 8, p + 7, 2);
  return true;
}

#endif
