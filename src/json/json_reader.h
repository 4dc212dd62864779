// A JSON text (RFC 8259, UTF-8) read strictly, value by value, as the
// reader meets them: nothing is kept but the containers open around the
// current value, so that any document costs memory of its depth alone.
// Places are byte offsets into the text.
#ifndef TARVO_JSON_JSON_READER_H
#define TARVO_JSON_JSON_READER_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/message.h"

struct json_scalar {
  enum class kind : std::uint8_t { null, boolean, number, string };
  kind type = kind::null;
  bool truth = false;     // boolean
  std::string_view text;  // string: its value; number: as written
  bool in_text = false;   // `text` is part of the text read, not a copy
};

// What the reader meets, in document order; `at` is the offset of the
// value, key or closing bracket. Views are valid for the call alone.
class json_handler {
 public:
  virtual void start_object(std::size_t at) = 0;
  virtual void key(std::string_view name, std::size_t at) = 0;
  virtual void end_object(std::size_t at) = 0;
  virtual void start_array(std::size_t at) = 0;
  virtual void end_array(std::size_t at) = 0;
  virtual void scalar(const json_scalar& value, std::size_t at) = 0;

 protected:
  ~json_handler() = default;
};

// The first fault of the text as JSON, where reading stopped.
struct json_syntax_fault {
  std::size_t at = 0;
  message what;
  bool not_utf8 = false;  // a byte that is no part of UTF-8
};

// Objects and arrays nest at most this deep.
inline constexpr std::size_t max_json_depth = 64;

// Reads `text` (a UTF-8 byte order mark before it is passed over) and tells
// `handler` what it holds, up to the first fault, which it returns.
std::optional<json_syntax_fault> read_json(std::string_view text,
                                           json_handler& handler);

// Lines and columns along a text, both from 1, the column counted in
// characters; a byte order mark is not counted. A line ends at LF, CR LF
// or a CR alone, as editors take them.
class text_places {
 public:
  explicit text_places(std::string_view text);
  // "LINE:COLUMN" of the byte at `offset`; offsets asked in increasing
  // order cost one pass over the text in all.
  std::string at(std::size_t offset);

 private:
  std::string_view text_;
  std::size_t next_ = 0;  // the first byte not yet counted
  std::size_t line_ = 1;
  std::size_t column_ = 1;
};

// "LINE:COLUMN" of the byte at `offset`.
std::string line_and_column(std::string_view text, std::size_t offset);

#endif
