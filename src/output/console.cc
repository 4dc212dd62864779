/*
 * Collects a run's output in `text` and passes it to a stdio stream. The put functions only
 * append; write_out moves the bytes, and flush, write_through and finish all go through it. During
 * a hold nothing is written and `text` keeps growing.
 */
#include "output/console.h"

#include <cerrno>

#include "text/shown_path.h"

namespace {

constexpr std::size_t worth_a_write = 32768;

}  // namespace

console& console::put_path(std::string_view path) {
  append_shown_path(text, path, form_);
  return *this;
}

namespace {

void append_in(text_buffer& out, const message& m, language lang,
               text_form form) {
  append_message(out, m, lang, form, append_safe_path,
                 [](text_buffer& to, std::string_view path, text_form f) {
                   append_shown_path(to, path, f);
                 });
}

}  // namespace

console& console::put(const message& m) {
  append_in(text, m, language_, form_);
  return *this;
}

std::string console::shown(const message& m) const {
  text_buffer out;
  append_in(out, m, language_, form_);
  return std::string(out.view());
}

console& console::put_raw_path(std::string_view path) {
  append_safe_path(text, path, form_);
  return *this;
}

// Keeps the first error only. The writers set errno to 0 beforehand, so a stale value is not
// recorded, and EIO stands in when the library sets none.
void console::fail() {
  if (!failed_) error_ = errno != 0 ? errno : EIO;
  failed_ = true;
}

void console::write_out() {
  if (held_) return;
  if (stream_ == nullptr) {
    text.clear();
    return;
  }
  const std::string_view bytes = text.view();
  errno = 0;
  if (!bytes.empty() &&
      std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size())
    fail();
  // Cleared even after a failed write, so the same bytes are not sent twice.
  text.clear();
}

void console::write_through() {
  if (held_) return;
  write_out();
  errno = 0;
  if (stream_ != nullptr && std::fflush(stream_) != 0) fail();
}

void console::flush() {
  if (text.size() >= worth_a_write) write_out();
}

bool console::finish() {
  write_out();
  if (stream_ == nullptr) return !failed_;
  errno = 0;
  // ferror also catches an error left on the stream by an earlier write.
  if (std::fflush(stream_) != 0 || std::ferror(stream_) != 0) fail();
  return !failed_;
}
