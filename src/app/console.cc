#include "app/console.h"

namespace {

constexpr std::size_t worth_a_write = 32768;

}  // namespace

void console::write_out() {
  const std::string_view bytes = text.view();
  if (!bytes.empty() &&
      std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size())
    failed_ = true;
  text.clear();
}

void console::flush() {
  if (text.size() >= worth_a_write) write_out();
}

bool console::finish() {
  write_out();
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) failed_ = true;
  return !failed_;
}
