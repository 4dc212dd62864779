/*
 * Writes three two-digit numbers into fixed-width text that already holds the colons.
 */
#include "ranking/play_time.h"

namespace {

void put_two_digits(char* at, std::int32_t value) {
  at[0] = static_cast<char>('0' + value / 10);
  at[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

std::array<char, 8> format_play_time(std::int32_t seconds) {
  constexpr std::int32_t day = 86400;
  // The second remainder lifts negative input into the day: -1 becomes 86399, shown as 23:59:59.
  const std::int32_t s = (seconds % day + day) % day;
  std::array<char, 8> text = {'0', '0', ':', '0', '0', ':', '0', '0'};
  put_two_digits(&text[0], s / 3600);
  put_two_digits(&text[3], s % 3600 / 60);
  put_two_digits(&text[6], s % 60);
  return text;
}
