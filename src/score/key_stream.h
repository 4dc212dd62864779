#ifndef TARVO_SCORE_KEY_STREAM_H
#define TARVO_SCORE_KEY_STREAM_H

#include <cstdint>

// The key bytes that start each written record's chain. Any value decodes;
// the fixed seed makes the same book always write the same bytes.
class key_stream {
 public:
  std::uint8_t next() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(state_ >> 16);
  }

 private:
  std::uint32_t state_ = 1;
};

#endif
