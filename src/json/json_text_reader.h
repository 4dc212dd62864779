// The reading loop of read_json (json/json_reader.h), a template on its
// handler so that a document's own reader (json/document.cc) has its
// handler's calls inlined: they come once for every key and value, and a
// hostile document is a million of them. Everything else reads through
// read_json and json_handler.
#ifndef TARVO_JSON_JSON_TEXT_READER_H
#define TARVO_JSON_JSON_TEXT_READER_H

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_reader.h"
#include "json/quoted_text.h"
#include "text/message.h"
#include "text/utf8.h"

namespace json_reading {

inline message nul_byte() {
  return tr("a NUL byte, which a JSON text cannot hold");
}

inline constexpr std::string_view byte_order_mark = "\xef\xbb\xbf";

// The bytes a string holds as they are: ASCII but the quote, the backslash
// and the control characters.
inline constexpr std::array<bool, 256> plain_in_string = [] {
  std::array<bool, 256> plain{};
  for (int b = 0x20; b < 0x80; ++b) plain[static_cast<std::size_t>(b)] = true;
  plain['"'] = false;
  plain['\\'] = false;
  return plain;
}();

// Blanks are passed over before and after every token, so they are
// looked up.
inline constexpr std::array<bool, 256> blank_bytes = [] {
  std::array<bool, 256> blank{};
  for (const unsigned char c : {' ', '\t', '\n', '\r'}) blank[c] = true;
  return blank;
}();

inline bool is_blank(char c) {
  return blank_bytes[static_cast<unsigned char>(c)];
}
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The bytes of a bare word, as a fault names it: letters, digits, "_.+-"
// and every byte beyond ASCII. Asked after every number.
inline constexpr std::array<bool, 256> word_bytes = [] {
  std::array<bool, 256> word{};
  for (std::size_t b = 0; b != word.size(); ++b) {
    const auto c = static_cast<char>(b);
    word[b] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) ||
              c == '_' || c == '.' || c == '+' || c == '-' || b >= 0x80;
  }
  return word;
}();

inline bool is_word_char(char c) {
  return word_bytes[static_cast<unsigned char>(c)];
}

inline std::string hex_byte(unsigned char b) {
  constexpr char hex[] = "0123456789ABCDEF";
  return std::string("\\x") + hex[b >> 4] + hex[b & 0x0f];
}

// The value of a hex digit, -1 for any other byte: four are read for
// every \u escape.
inline constexpr std::array<signed char, 256> hex_values = [] {
  std::array<signed char, 256> values{};
  values.fill(-1);
  for (std::size_t i = 0; i < 10; ++i)
    values['0' + i] = static_cast<signed char>(i);
  for (std::size_t i = 0; i < 6; ++i) {
    values['a' + i] = static_cast<signed char>(10 + i);
    values['A' + i] = static_cast<signed char>(10 + i);
  }
  return values;
}();

inline int hex_value(char c) {
  return hex_values[static_cast<unsigned char>(c)];
}

template <class Handler>
class text_reader {
 public:
  text_reader(std::string_view text, Handler& handler)
      : text_(text), handler_(handler) {}

  std::optional<json_syntax_fault> run();

 private:
  struct open_container {
    char closer;  // '}' or ']'
    std::size_t at;
  };

  bool at_end() const { return pos_ == text_.size(); }
  // Not text_[pos_] and text_.substr, which check the place again in a
  // hardened build: every byte read comes here.
  char current() const { return text_.data()[pos_]; }
  std::string_view piece(std::size_t from, std::size_t size) const {
    return {text_.data() + from, size};
  }
  void blanks() {
    while (!at_end() && is_blank(current())) ++pos_;
  }

  bool fault(std::size_t at, message what, bool not_utf8 = false) {
    fault_ = json_syntax_fault{at, std::move(what), not_utf8};
    return false;
  }
  // A fault whose message `what` makes: out of line, so that the loops
  // that meet none stay small.
  template <class What>
  [[gnu::noinline, gnu::cold]] bool fault_of(std::size_t at, What what) {
    return fault(at, what());
  }
  // What stands at the current place, for a message: a character, the
  // bare word it begins, or the end of the text.
  message found() const;
  bool unexpected(message wanted);
  template <class What>
  [[gnu::noinline, gnu::cold]] bool unexpected_of(What wanted) {
    return unexpected(wanted());
  }

  bool value();
  bool open(char closer);
  [[gnu::always_inline]] bool string(std::string_view& out);
  [[gnu::noinline]] bool string_on(std::string_view& out);
  bool number();
  bool literal();
  // Inlined into the reading loop, as after_value: a key comes with
  // nearly every value of a document of objects.
  [[gnu::always_inline]] bool member_key();
  // Inlined into the reading loop, the one place it is called from.
  [[gnu::always_inline]] bool after_value(bool& more);
  std::optional<json_syntax_fault> read();

  std::string_view text_;
  Handler& handler_;
  std::size_t pos_ = 0;  // where reading is, or stopped at a fault
  std::vector<open_container> open_;
  // A string with escapes, as it reads. It never holds more bytes than the
  // string takes in the text (an escape decodes to fewer bytes than it is
  // written with), so it is given that room when the first escape is met
  // and is written with no check: a string of escapes costs their reading.
  class decoded_text {
   public:
    void start(std::size_t room) {
      if (room > room_) {
        bytes_.reset(new char[room]);  // not cleared: each byte is written
        room_ = room;
      }
      size_ = 0;
    }
    void add(char c) { bytes_[size_++] = c; }
    void add(std::string_view text) {
      if (text.empty()) return;
      std::memcpy(bytes_.get() + size_, text.data(), text.size());
      size_ += text.size();
    }
    void add_utf8(char32_t c) {
      char* const at = bytes_.get() + size_;
      size_ += static_cast<std::size_t>(put_utf8(at, c) - at);
    }
    std::string_view view() const { return {bytes_.get(), size_}; }

   private:
    std::unique_ptr<char[]> bytes_;
    std::size_t room_ = 0;
    std::size_t size_ = 0;
  };
  decoded_text decoded_;
  std::optional<json_syntax_fault> fault_;
};

template <class Handler>
message text_reader<Handler>::found() const {
  if (at_end()) return tr("the end of the text");
  const auto b = static_cast<unsigned char>(current());
  if (b == 0) return tr("a NUL byte");
  if (is_word_char(current()) && b < 0x80) {
    std::size_t end = pos_;
    while (end < text_.size() && is_word_char(text_[end]) &&
           static_cast<unsigned char>(text_[end]) < 0x80)
      ++end;
    return tr("the bare word {word}")
        .with("word", quoted_start(text_.substr(pos_, end - pos_)));
  }
  const std::size_t n = utf8_sequence_length(text_.substr(pos_));
  if (n == 0)
    return tr("the byte {byte}, which is not UTF-8").with("byte", hex_byte(b));
  return untranslated(quoted_text(text_.substr(pos_, n)));
}

// A fault at the current place, saying what was wanted there.
template <class Handler>
bool text_reader<Handler>::unexpected(message wanted) {
  if (!at_end() && current() == '\0')
    return fault_of(pos_, [&] { return nul_byte(); });
  const bool not_utf8 =
      !at_end() && utf8_sequence_length(text_.substr(pos_)) == 0;
  // TRANSLATORS: {wanted} is "a value", "a colon after the key" and the
  // like; {found} "the end of the text", a character and the like.
  return fault(pos_,
               tr("{wanted} should be here, not {found}")
                   .with("wanted", std::move(wanted))
                   .with("found", found()),
               not_utf8);
}

// Most strings are ASCII without escapes to their closing quote, taken
// here at once; the rest are read from their start by string_on.
template <class Handler>
inline bool text_reader<Handler>::string(std::string_view& out) {
  const char* const first = text_.data() + pos_ + 1;
  const char* const end = text_.data() + text_.size();
  const char* p = first;
  while (p != end && plain_in_string[static_cast<unsigned char>(*p)]) ++p;
  if (p == end || *p != '"') return string_on(out);
  out = {first, static_cast<std::size_t>(p - first)};
  pos_ = static_cast<std::size_t>(p + 1 - text_.data());
  return true;
}

template <class Handler>
bool text_reader<Handler>::string_on(std::string_view& out) {
  const std::size_t start = pos_++;  // the opening quote
  std::size_t taken = pos_;          // bytes taken as they are
  bool escaped = false;
  for (;;) {
    if (at_end())
      return fault_of(start, [&] {
        return tr("the string that begins here is not closed");
      });
    // Runs of plain characters, ASCII or not, are taken in a tight loop.
    const char* p = text_.data() + pos_;
    const char* const end = text_.data() + text_.size();
    for (;;) {
      while (p != end && plain_in_string[static_cast<unsigned char>(*p)]) ++p;
      if (p == end || static_cast<unsigned char>(*p) < 0x80) break;
      // Most of the BMP, three bytes with no special case, first.
      const auto b0 = static_cast<unsigned char>(*p);
      if (b0 > 0xe0 && b0 < 0xf0 && b0 != 0xed && end - p >= 3 &&
          (static_cast<unsigned char>(p[1]) & 0xc0) == 0x80 &&
          (static_cast<unsigned char>(p[2]) & 0xc0) == 0x80) {
        p += 3;
        continue;
      }
      const std::size_t n =
          utf8_length_at(p, static_cast<std::size_t>(end - p));
      if (n == 0) break;
      p += n;
    }
    pos_ = static_cast<std::size_t>(p - text_.data());
    if (at_end())
      return fault_of(start, [&] {
        return tr("the string that begins here is not closed");
      });
    const auto b = static_cast<unsigned char>(current());
    if (b == '"') break;
    if (b == 0) return fault_of(pos_, [&] { return nul_byte(); });
    if (b == '\n' || b == '\r')
      return fault_of(start, [&] {
        return tr(
            "the string that begins here is not closed on its line "
            "(a line end within a string is written \\n)");
      });
    if (b < 0x20)
      return fault_of(pos_, [&] {
        return tr("a control character within a string is written "
                  "escaped, as {escape}")
            .with("escape", std::string("\\u00") + "0123456789abcdef"[b >> 4] +
                                "0123456789abcdef"[b & 0x0f]);
      });
    if (b >= 0x80) {
      const std::size_t n =
          utf8_length_at(text_.data() + pos_, text_.size() - pos_);
      if (n == 0)
        return fault(
            pos_, tr("the byte {byte} is not UTF-8").with("byte", hex_byte(b)),
            true);
      pos_ += n;
      continue;
    }
    // A backslash: what came before it goes to the decoded value, which
    // is given room for the rest of the text at once: a long string of
    // escapes is not copied as it grows.
    if (!escaped) decoded_.start(text_.size() - start);
    escaped = true;
    decoded_.add(piece(taken, pos_ - taken));
    const std::size_t at = pos_++;
    if (at_end())
      return fault_of(start, [&] {
        return tr("the string that begins here is not closed");
      });
    const char e = current();
    ++pos_;
    switch (e) {
      case '"':
      case '\\':
      case '/':
        decoded_.add(e);
        break;
      case 'b':
        decoded_.add('\b');
        break;
      case 'f':
        decoded_.add('\f');
        break;
      case 'n':
        decoded_.add('\n');
        break;
      case 'r':
        decoded_.add('\r');
        break;
      case 't':
        decoded_.add('\t');
        break;
      case 'u': {
        // Four hex digits, the place left at the first that is none. Four
        // that are all there are taken at once: a string of nothing but
        // escapes spends most of its reading here (the escapes row of the
        // benchmark).
        auto four = [&](char32_t& c) {
          c = 0;
          if (text_.size() - pos_ >= 4) {
            const char* d = text_.data() + pos_;
            const int v0 = hex_value(d[0]), v1 = hex_value(d[1]),
                      v2 = hex_value(d[2]), v3 = hex_value(d[3]);
            if ((v0 | v1 | v2 | v3) >= 0) {
              c = static_cast<char32_t>(v0 << 12 | v1 << 8 | v2 << 4 | v3);
              pos_ += 4;
              return true;
            }
          }
          for (int i = 0; i < 4; ++i, ++pos_) {
            const int v = at_end() ? -1 : hex_value(current());
            if (v < 0) return false;
            c = c << 4 | static_cast<char32_t>(v);
          }
          return true;
        };
        char32_t c = 0;
        if (!four(c))
          return fault_of(at, [&] {
            return tr("\\u is followed by four hex digits in JSON");
          });
        if (c >= 0xdc00 && c <= 0xdfff)
          return fault_of(at, [&] {
            return tr("{escape} is the second half of a surrogate "
                      "pair, without the first")
                .with("escape", "\\u" + std::string(text_.substr(at + 2, 4)));
          });
        if (c >= 0xd800 && c <= 0xdbff) {
          char32_t low = 0;
          const bool backslash_u = text_.size() - pos_ >= 2 &&
                                   current() == '\\' &&
                                   text_.data()[pos_ + 1] == 'u';
          if (!backslash_u || (pos_ += 2, !four(low)) || low < 0xdc00 ||
              low > 0xdfff)
            return fault_of(at, [&] {
              return tr("{escape} is the first half of a surrogate "
                        "pair, without the second")
                  .with("escape", "\\u" + std::string(text_.substr(at + 2, 4)));
            });
          c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
        }
        decoded_.add_utf8(c);
        break;
      }
      default:
        --pos_;
        if (e > ' ' && e < 0x7f)
          return fault_of(at, [&] {
            return tr("{escape} is no escape of JSON")
                .with("escape", std::string("\\") + e);
          });
        return fault_of(at, [&] {
          return tr("a backslash before {found} is no escape of JSON")
              .with("found", found());
        });
    }
    taken = pos_;
  }
  if (escaped) {
    decoded_.add(piece(taken, pos_ - taken));
    out = decoded_.view();
  } else {
    out = piece(start + 1, pos_ - start - 1);
  }
  ++pos_;  // the closing quote
  return true;
}

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
template <class Handler>
bool text_reader<Handler>::number() {
  const std::size_t start = pos_;
  auto digits = [&] {
    const std::size_t from = pos_;
    while (!at_end() && is_digit(current())) ++pos_;
    return pos_ > from;
  };
  if (current() == '-') ++pos_;
  if (at_end() || !is_digit(current()))
    return fault_of(start, [&] {
      return tr("a minus sign is followed by digits in JSON");
    });
  if (current() == '0' && pos_ + 1 < text_.size() && is_digit(text_[pos_ + 1]))
    return fault_of(start,
                    [&] { return tr("a number has no leading zero in JSON"); });
  digits();
  if (!at_end() && current() == '.') {
    ++pos_;
    if (!digits())
      return fault_of(start, [&] {
        return tr("a decimal point is followed by digits in JSON");
      });
  }
  if (!at_end() && (current() == 'e' || current() == 'E')) {
    ++pos_;
    if (!at_end() && (current() == '+' || current() == '-')) ++pos_;
    if (!digits())
      return fault_of(start,
                      [&] { return tr("an exponent has digits in JSON"); });
  }
  // A letter or digit run on makes the whole a bare word; a character
  // beyond ASCII is told where it stands, after the number.
  if (!at_end() && is_word_char(current()) && current() != '-' &&
      current() != '+' && static_cast<unsigned char>(current()) < 0x80) {
    pos_ = start;
    return unexpected_of([&] { return tr("a value"); });
  }
  json_scalar v;
  v.type = json_scalar::kind::number;
  v.text = piece(start, pos_ - start);
  handler_.scalar(v, start);
  return true;
}

template <class Handler>
bool text_reader<Handler>::literal() {
  const std::size_t start = pos_;
  std::size_t end = pos_;
  while (end < text_.size() && is_word_char(text_[end]) &&
         static_cast<unsigned char>(text_[end]) < 0x80)
    ++end;
  const std::string_view word = piece(start, end - start);
  pos_ = end;
  json_scalar v;
  if (word == "true" || word == "false") {
    v.type = json_scalar::kind::boolean;
    v.truth = word == "true";
  } else if (word != "null") {
    return fault_of(start, [&] {
      return tr("{word} is no value of JSON: a text is written in "
                "double quotes, and only true, false and null are "
                "bare words")
          .with("word", quoted_start(word));
    });
  }
  handler_.scalar(v, start);
  return true;
}

template <class Handler>
bool text_reader<Handler>::open(char closer) {
  if (open_.size() == max_json_depth)
    return fault_of(pos_, [&] {
      return tr("objects and arrays nest more than {depth} deep")
          .with("depth", static_cast<long long>(max_json_depth));
    });
  open_.push_back({closer, pos_});
  if (closer == '}')
    handler_.start_object(pos_);
  else
    handler_.start_array(pos_);
  ++pos_;
  return true;
}

// A value where one is due; a container is opened, and its first member
// or element is left for after_value.
template <class Handler>
bool text_reader<Handler>::value() {
  blanks();
  if (at_end())
    return fault_of(
        pos_, [&] { return tr("the text ends where a value should be"); });
  const char c = current();
  if (c == '{' || c == '[') return open(c == '{' ? '}' : ']');
  if (c == '"') {
    const std::size_t at = pos_;
    json_scalar v;
    v.type = json_scalar::kind::string;
    if (!string(v.text)) return false;
    v.in_text = v.text.data() != decoded_.view().data();
    handler_.scalar(v, at);
    return true;
  }
  if (c == '-' || is_digit(c)) return number();
  if (c >= 'a' && c <= 'z') return literal();
  if (c == '\'' || c == '/' || c == '}' || c == ']' || c == ',' || c == ':') {
    if (c == '\'')
      return fault_of(
          pos_, [&] { return tr("a string is written in double quotes"); });
    if (c == '/')
      return fault_of(pos_, [&] { return tr("JSON has no comments"); });
    return unexpected_of([&] { return tr("a value"); });
  }
  if (is_word_char(c) && static_cast<unsigned char>(c) < 0x80) return literal();
  return unexpected_of([&] { return tr("a value"); });
}

// A key and its colon, the place at the key.
template <class Handler>
inline bool text_reader<Handler>::member_key() {
  blanks();
  if (at_end() || current() != '"') {
    if (!at_end() && is_word_char(current()) &&
        static_cast<unsigned char>(current()) < 0x80)
      return fault_of(pos_,
                      [&] { return tr("a key is written in double quotes"); });
    return unexpected_of([&] { return tr("a key in double quotes"); });
  }
  const std::size_t at = pos_;
  std::string_view name;
  if (!string(name)) return false;
  handler_.key(name, at);
  blanks();
  if (at_end() || current() != ':')
    return unexpected_of([&] { return tr("a colon after the key"); });
  ++pos_;
  return true;
}

// After a value, or just inside a container: what closes containers and
// where the next value is due; `more` when one is.
template <class Handler>
inline bool text_reader<Handler>::after_value(bool& more) {
  more = false;
  while (!open_.empty()) {
    const open_container top = open_.back();
    blanks();
    if (at_end())
      return fault_of(top.at, [&] {
        return top.closer == '}'
                   ? tr("the object that begins here is not closed")
                   : tr("the array that begins here is not closed");
      });
    const char c = current();
    if (c == top.closer) {
      open_.pop_back();
      if (c == '}')
        handler_.end_object(pos_);
      else
        handler_.end_array(pos_);
      ++pos_;
      continue;
    }
    if (c != ',') {
      const bool starts_value = c == '"' || c == '{' || c == '[' || c == '-' ||
                                is_digit(c) || (c >= 'a' && c <= 'z');
      if (starts_value)
        return fault_of(pos_, [&] {
          return top.closer == '}' ? tr("a comma is missing before this member")
                                   : tr("a comma is missing before this value");
        });
      return unexpected_of([&] {
        return tr("a comma or {closer}")
            .with("closer", std::string("'") + top.closer + "'");
      });
    }
    const std::size_t comma = pos_++;
    blanks();
    if (!at_end() && (current() == '}' || current() == ']'))
      return fault_of(comma, [&] {
        return top.closer == '}' ? tr("a trailing comma: no member follows it")
                                 : tr("a trailing comma: no value follows it");
      });
    if (top.closer == '}' && !member_key()) return false;
    more = true;
    return true;
  }
  return true;
}

// A NUL that cut short the token at fault (an escape, a number, a bare
// word) is that fault, at its own place: editors hardly show it.
template <class Handler>
std::optional<json_syntax_fault> text_reader<Handler>::run() {
  std::optional<json_syntax_fault> f = read();
  if (f) {
    const std::size_t nul = text_.find('\0', f->at);
    if (nul <= pos_ && nul != f->at) {
      pos_ = nul;
      unexpected({});
      return fault_;
    }
  }
  return f;
}

template <class Handler>
std::optional<json_syntax_fault> text_reader<Handler>::read() {
  if (text_.starts_with(byte_order_mark)) pos_ = byte_order_mark.size();
  for (;;) {
    const std::size_t depth = open_.size();
    if (!value()) return fault_;
    bool more = false;
    if (open_.size() > depth) {
      // Just opened: it closes at once, or its first member follows.
      blanks();
      const open_container top = open_.back();
      if (!at_end() && current() == top.closer) {
        if (!after_value(more)) return fault_;
      } else {
        if (top.closer == '}' && !member_key()) return fault_;
        continue;
      }
    } else if (!after_value(more)) {
      return fault_;
    }
    if (more) continue;
    break;
  }
  blanks();
  if (!at_end()) {
    if (current() == '\0') return json_syntax_fault{pos_, nul_byte()};
    return json_syntax_fault{
        pos_,
        tr("text after the document's value: {found}").with("found", found())};
  }
  return std::nullopt;
}

}  // namespace json_reading

#endif
