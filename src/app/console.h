#ifndef TARVO_APP_CONSOLE_H
#define TARVO_APP_CONSOLE_H

#include <cstdio>
#include <string_view>

#include "text/text_buffer.h"

// The runs build their lines in `text` and hand them to the stream in large
// pieces, since a listing is many short lines; a failed write is remembered,
// so that the run can tell.
class console {
 public:
  explicit console(std::FILE* stream) : stream_(stream) {}

  text_buffer text;

  // Writes out and empties `text` once it holds enough to be worth a write.
  void flush();
  // Writes out the rest, and tells whether everything reached the stream's
  // file.
  bool finish();

 private:
  void write_out();

  std::FILE* stream_;
  bool failed_ = false;
};

inline constexpr std::string_view equals_rule =
    "================================================\n";

#endif
