#ifndef TARVO_DISPLAY_PLAY_TIME_H
#define TARVO_DISPLAY_PLAY_TIME_H

#include <array>
#include <cstdint>
#include <cstring>

#include "display/digits.h"

// u / 3600 for every u under a day, by a multiply that stays within 32 bits
// and takes its factor as an immediate: the compiler's own needs a register
// for it, which the listing's loop has none to spare for.
constexpr std::uint32_t hours_of_day(std::uint32_t u) {
  return u * 37283u >> 27;
}
static_assert([] {
  for (std::uint32_t u = 0; u < 86400; ++u)
    if (hours_of_day(u) != u / 3600) return false;
  return true;
}());

// Writes "hh:mm:ss" of a play time in seconds at `out`; it wraps at whole
// days, so 86400 seconds show as 00:00:00.
inline void put_play_time(char* out, std::int32_t seconds) {
  constexpr std::int32_t day = 86400;
  // Nearly every time is under a day, and needs no division for it.
  std::int32_t s = seconds;
  if (s < 0 || s >= day)
    s = seconds >= 0 ? static_cast<std::int32_t>(
                           static_cast<std::uint32_t>(seconds) % day)
                     : (seconds % day + day) % day;
  // In unsigned arithmetic the compiler sees both indexes within their
  // tables, and checks neither.
  const auto u = static_cast<std::uint32_t>(s);
  const std::uint32_t h = hours_of_day(u);
  std::uint64_t hours;
  std::uint64_t rest;
  std::memcpy(&hours, hours_part.data() + h, sizeof hours);
  std::memcpy(&rest, minutes_seconds_part.data() + (u - h * 3600), sizeof rest);
  const std::uint64_t text = hours | rest;
  std::memcpy(out, &text, sizeof text);
}

inline std::array<char, 8> format_play_time(std::int32_t seconds) {
  std::array<char, 8> text;
  put_play_time(text.data(), seconds);
  return text;
}

#endif
