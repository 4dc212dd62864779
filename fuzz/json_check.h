// A strict reader of JSON (RFC 8259) for the fuzz targets: it accepts a
// document only when it is one value, well-formed UTF-8, with nothing but
// white space around it.
#ifndef TARVO_FUZZ_JSON_CHECK_H
#define TARVO_FUZZ_JSON_CHECK_H

#include <cstddef>
#include <string_view>

// Walks a text once by recursive descent, moving at_ forward over the viewed characters and
// keeping nothing it reads. The entry point calls value, which picks a reader by the next
// character; objects and arrays call value again one level deeper. When a value fails, at_ may
// stand midway through it, so the failure goes straight up and no other form is tried.
class json_check {
 public:
  static bool accepts(std::string_view text) {
    json_check c{text};
    c.blanks();
    if (!c.value(0)) return false;
    c.blanks();
    // Text left over fails here: 01 reads as the number 0 and stops before the 1, with at_ at 1
    // and the size 2.
    return c.at_ == text.size();
  }

 private:
  explicit json_check(std::string_view text) : text_(text) {}

  bool more() const { return at_ < text_.size(); }
  // Gives 0 at the end of the text, which matches nothing the readers look for, so they fail there
  // without a bounds test of their own.
  unsigned char peek() const {
    return more() ? static_cast<unsigned char>(text_[at_]) : 0;
  }
  bool take(char c) {
    if (peek() != static_cast<unsigned char>(c)) return false;
    ++at_;
    return true;
  }
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  void blanks() {
    while (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')
      ++at_;
  }
  bool digits() {
    const std::size_t start = at_;
    while (peek() >= '0' && peek() <= '9') ++at_;
    return at_ > start;
  }

  bool value(int depth) {
    // Bounds the recursion: the outermost value has depth 0, so a value inside 64 arrays passes
    // and one inside 65 fails.
    if (depth > 64) return false;
    switch (peek()) {
      case '{':
        return members(depth);
      case '[':
        return elements(depth);
      case '"':
        return string();
      case 't':
        return word("true");
      case 'f':
        return word("false");
      case 'n':
        return word("null");
      default:
        return number();
    }
  }

  bool members(int depth) {
    take('{');
    blanks();
    if (take('}')) return true;
    do {
      blanks();
      // A name must follow each comma too, so {"a":1,} fails here at the closing brace.
      if (!string()) return false;
      blanks();
      if (!take(':')) return false;
      blanks();
      if (!value(depth + 1)) return false;
      blanks();
    } while (take(','));
    return take('}');
  }

  bool elements(int depth) {
    take('[');
    blanks();
    if (take(']')) return true;
    do {
      blanks();
      if (!value(depth + 1)) return false;
      blanks();
    } while (take(','));
    return take(']');
  }

  bool number() {
    take('-');
    if (!take('0') && !(peek() >= '1' && peek() <= '9' && digits()))
      return false;
    if (take('.') && !digits()) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    return true;
  }

  static bool is_hex(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
           (c >= 'A' && c <= 'F');
  }

  // One character of UTF-8 beyond ASCII: its lead byte, then 1-3 bytes of
  // 0x80-0xBF, no overlong form, no surrogate, nothing past U+10FFFF.
  bool utf8() {
    const unsigned char b = peek();
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xbf;
    if (b >= 0xc2 && b <= 0xdf) {
      n = 1;
    } else if (b >= 0xe0 && b <= 0xef) {
      n = 2;
      if (b == 0xe0) low = 0xa0;
      if (b == 0xed) high = 0x9f;
    } else if (b >= 0xf0 && b <= 0xf4) {
      n = 3;
      if (b == 0xf0) low = 0x90;
      if (b == 0xf4) high = 0x8f;
    } else {
      return false;
    }
    ++at_;
    // The narrowed range holds only for the first byte after the lead, so the step restores
    // 0x80-0xBF: after 0xE0 comes at least 0xA0, but the third byte may be 0x80.
    for (std::size_t i = 0; i < n; ++i, low = 0x80, high = 0xbf) {
      if (peek() < low || peek() > high) return false;
      ++at_;
    }
    return true;
  }

  bool string() {
    if (!take('"')) return false;
    for (;;) {
      const unsigned char c = peek();
      if (!more() || c < 0x20) return false;
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c >= 0x80) {
        if (!utf8()) return false;
        continue;
      }
      ++at_;
      if (c != '\\') continue;
      const unsigned char e = peek();
      // At the end of the text e is 0, which neither branch below accepts, so stepping past the
      // end is followed at once by false.
      ++at_;
      if (e == 'u') {
        for (int i = 0; i < 4; ++i, ++at_)
          if (!is_hex(peek())) return false;
      } else if (std::string_view("\"\\/bfnrt").find(static_cast<char>(e)) ==
                 std::string_view::npos) {
        return false;
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

#endif
