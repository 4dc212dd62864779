#ifndef TARVO_RANKING_PLAY_TIME_H
#define TARVO_RANKING_PLAY_TIME_H

#include <array>
#include <cstdint>

// "hh:mm:ss" of a play time in seconds; it wraps at whole days.
std::array<char, 8> format_play_time(std::int32_t seconds);

#endif
