#include "app/console.h"

void console::flush() {
  if (!text.empty() &&
      std::fwrite(text.data(), 1, text.size(), stream_) != text.size())
    failed_ = true;
  text.clear();
}

bool console::finish() {
  flush();
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) failed_ = true;
  return !failed_;
}
