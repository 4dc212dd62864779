/*
 * Runs the reading loop on the virtual json_handler, and turns byte offsets such as a fault's into
 * line and column by a count that resumes where the last call stopped.
 */
#include "json/json_reader.h"

#include "json/json_text_reader.h"

std::optional<json_syntax_fault> read_json(std::string_view text,
                                           json_handler& handler) {
  return json_reading::text_reader<json_handler>(text, handler).run();
}

text_places::text_places(std::string_view text)
    : text_(text),
      next_(text.starts_with(json_reading::byte_order_mark) ? 3 : 0) {}

std::string text_places::at(std::size_t offset) {
  if (offset > text_.size()) offset = text_.size();
  if (offset < next_) {  // an earlier place: counted again from the start
    *this = text_places(text_);
    // An offset inside a byte order mark gives 1:1.
    if (offset < next_) offset = next_;
  }
  for (; next_ < offset; ++next_) {
    const auto b = static_cast<unsigned char>(text_[next_]);
    // The CR of a CR LF only takes a column; its LF ends the line, so "a\r\nb" has b at 2:1, not
    // 3:1.
    if (b == '\n' || (b == '\r' && (next_ + 1 == text_.size() ||
                                    text_[next_ + 1] != '\n'))) {
      ++line_;
      column_ = 1;
    } else if ((b & 0xc0) != 0x80) {
      ++column_;
    }
  }
  return std::to_string(line_) + ":" + std::to_string(column_);
}

std::string line_and_column(std::string_view text, std::size_t offset) {
  return text_places(text).at(offset);
}
