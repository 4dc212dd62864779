#include "ranking/import_fields.h"

#include <algorithm>
#include <vector>

#include "text/cp932_encode.h"
#include "text/quoted_text.h"
#include "text/utf8.h"

namespace {

// A control character, except DEL: a score file may hold DEL, and its
// export shows it, so that it comes back.
constexpr bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x80 && c <= 0x9f);
}

// "U+0001", "U+1F600": at least four hex digits.
std::string code_point(char32_t c) {
  constexpr char hex[] = "0123456789ABCDEF";
  std::string digits;
  for (; c != 0 || digits.size() < 4; c >>= 4)
    digits.insert(digits.begin(), hex[c & 0xf]);
  return "U+" + digits;
}

// The distinct characters of a kind, in the order met, up to the ninth:
// a text of a million of them is not worth a longer look.
class character_list {
 public:
  bool add(char32_t c) {
    if (std::find(first_.begin(), first_.end(), c) == first_.end())
      first_.push_back(c);
    return !full();
  }
  bool full() const { return first_.size() > most; }
  bool empty() const { return first_.empty(); }
  std::size_t size() const { return first_.size(); }

  // "U+0001", "U+0001 and U+001B", "U+0001, ..., U+0008 and more".
  std::string listed() const {
    const std::size_t shown = std::min(first_.size(), most);
    std::string out;
    for (std::size_t i = 0; i < shown; ++i) {
      if (i > 0) out += i + 1 == shown && !full() ? " and " : ", ";
      out += code_point(first_[i]);
    }
    if (full()) out += " and more";
    return out;
  }

 private:
  static constexpr std::size_t most = 8;
  std::vector<char32_t> first_;  // at most most + 1
};

}  // namespace

bool store_text(std::string_view text, std::span<char> field, std::size_t most,
                std::string_view what, const std::string& where, std::size_t at,
                fault_list& faults) {
  // Only the first `most` bytes are kept; the rest are counted.
  char bytes[32];
  std::size_t size = 0;
  character_list controls;
  character_list not_held;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x80) {
      if (size < most) bytes[size] = static_cast<char>(b);
      ++size;
      ++i;
      continue;
    }
    std::size_t n = 0;
    const char32_t c = utf8_next(text.data() + i, n);
    i += n;
    if (is_control(c)) {
      if (!controls.add(c)) break;
      continue;
    }
    char out[cp932::max_encoded];
    const std::size_t length = cp932::encode(c, out);
    if (length == 0) {
      if (!not_held.add(c)) break;
    } else {
      for (std::size_t k = 0; k < length; ++k, ++size)
        if (size < most) bytes[size] = out[k];
    }
  }
  const std::string shown = quoted_start(text);
  const std::string prefix = where + ": ";
  if (!controls.empty())
    faults.add(at, prefix + shown + " holds the control character" +
                       (controls.size() > 1 ? "s " : " ") + controls.listed());
  if (!not_held.empty())
    faults.add(at, prefix + shown + " holds " + not_held.listed() +
                       ", which Shift-JIS cannot hold");
  if (!controls.empty() || !not_held.empty()) return false;
  const std::string limit = std::to_string(most);
  if (size == 0) {
    faults.add(at, prefix + "is empty; a " + std::string(what) +
                       " holds 1 to " + limit + " bytes");
    return false;
  }
  if (size > most) {
    faults.add(at, prefix + shown + " is " + std::to_string(size) +
                       " bytes in Shift-JIS; a " + std::string(what) +
                       " holds at most " + limit);
    return false;
  }
  std::copy(bytes, bytes + size, field.begin());
  return true;
}
