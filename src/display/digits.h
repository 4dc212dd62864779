// Digit tables for the listing, so that its numbers are copied into a line
// rather than worked out a digit at a time.
#ifndef TARVO_DISPLAY_DIGITS_H
#define TARVO_DISPLAY_DIGITS_H

#include <array>

// "00" to "99".
inline constexpr auto two_digits = [] {
  std::array<std::array<char, 2>, 100> table{};
  for (int i = 0; i < 100; ++i)
    table[i] = {static_cast<char>('0' + i / 10),
                static_cast<char>('0' + i % 10)};
  return table;
}();

// 0 to 999 right-aligned in four columns: "   0" to " 999".
inline constexpr auto score_columns = [] {
  std::array<std::array<char, 4>, 1000> table{};
  for (int i = 0; i < 1000; ++i) {
    table[i] = {' ', ' ', ' ', static_cast<char>('0' + i % 10)};
    if (i >= 10) table[i][2] = static_cast<char>('0' + i / 10 % 10);
    if (i >= 100) table[i][1] = static_cast<char>('0' + i / 100);
  }
  return table;
}();

// The eight columns of "hh:mm:ss" in two parts that fill each other's
// blanks, so that a play time is two loads, an or and a store: "hh:" of 0
// to 23 hours, then "mm:ss" of 0 to 3599 seconds after three NULs.
inline constexpr auto hours_part = [] {
  std::array<std::array<char, 8>, 24> table{};
  for (int i = 0; i < 24; ++i)
    table[i] = {two_digits[i][0], two_digits[i][1], ':'};
  return table;
}();

inline constexpr auto minutes_seconds_part = [] {
  std::array<std::array<char, 8>, 3600> table{};
  for (int i = 0; i < 3600; ++i)
    table[i] = {'\0',
                '\0',
                '\0',
                two_digits[i / 60][0],
                two_digits[i / 60][1],
                ':',
                two_digits[i % 60][0],
                two_digits[i % 60][1]};
  return table;
}();

#endif
