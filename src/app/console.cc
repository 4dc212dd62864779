/*
 * Moves the text built in `text` to the stream and remembers the first failure.
 */
#include "app/console.h"

#include <cerrno>

#include "app/normalize_path.h"

namespace {

constexpr std::size_t worth_a_write = 32768;

}  // namespace

console& console::put_path(std::string_view path) {
  append_shown_path(text, path, form_);
  return *this;
}

console& console::put_raw_path(std::string_view path) {
  append_safe_path(text, path, form_);
  return *this;
}

void console::fail() {
  // Later failures keep the first error; EIO stands in when errno was left at 0.
  if (!failed_) error_ = errno != 0 ? errno : EIO;
  failed_ = true;
}

void console::write_out() {
  const std::string_view bytes = text.view();
  // Cleared so that fail() does not pick up an older error.
  errno = 0;
  if (!bytes.empty() &&
      std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size())
    fail();
  // Emptied even after a failure, so the same bytes are not written twice.
  text.clear();
}

void console::write_through() {
  write_out();
  errno = 0;
  if (std::fflush(stream_) != 0) fail();
}

void console::flush() {
  if (text.size() >= worth_a_write) write_out();
}

bool console::finish() {
  write_out();
  errno = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) fail();
  return !failed_;
}
