#include "json/import_fields.h"

#include <algorithm>
#include <vector>

#include "json/exported_text.h"
#include "json/quoted_text.h"
#include "text/cp932_encode.h"
#include "text/utf8.h"

namespace {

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
  bool holds(char32_t c) const {
    return std::find(first_.begin(), first_.end(), c) != first_.end();
  }
  bool empty() const { return first_.empty(); }
  std::size_t size() const { return first_.size(); }

  // "U+0001", "U+0001 and U+001B", "U+0001, ..., U+0008 and more".
  message listed() const {
    const std::size_t shown = std::min(first_.size(), most);
    const std::size_t commas = !full() && shown > 1 ? shown - 1 : shown;
    message out = untranslated(code_point(first_[0]));
    for (std::size_t i = 1; i < commas; ++i)
      // TRANSLATORS: a list of characters, one more added.
      out = tr("{list}, {item}")
                .with("list", std::move(out))
                .with("item", code_point(first_[i]));
    if (full())
      // TRANSLATORS: a list of characters that goes on.
      return tr("{list} and more").with("list", std::move(out));
    if (shown == 1) return out;
    // TRANSLATORS: a list of characters, its last one added.
    return tr("{list} and {last}")
        .with("list", std::move(out))
        .with("last", code_point(first_[shown - 1]));
  }

 private:
  static constexpr std::size_t most = 8;
  std::vector<char32_t> first_;  // at most most + 1
};

}  // namespace

bool store_text(std::string_view text, std::span<char> field,
                std::string_view what, const document_place& where,
                std::size_t at, fault_list& faults) {
  // Only the first `most` bytes are kept; the rest are counted.
  char bytes[32];
  const std::size_t most = std::min(field.size(), sizeof bytes);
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
    if (is_refused_control(c)) {
      if (!controls.add(c)) break;
      continue;
    }
    // A character met before and not held is not looked up again: a text
    // may repeat one a million times.
    if (not_held.holds(c)) continue;
    char out[cp932::max_encoded];
    const std::size_t length = cp932::encode(c, out);
    if (length == 0) {
      if (!not_held.add(c)) break;
    } else {
      for (std::size_t k = 0; k < length; ++k, ++size)
        if (size < most) bytes[size] = out[k];
    }
  }
  // A fault past those told is counted, its message not made.
  auto fault = [&](auto&& what_of) {
    if (faults.wanted(at))
      faults.add(at, where, what_of());
    else
      faults.add(at, {});
  };
  if (!controls.empty())
    fault([&] {
      return (controls.size() == 1
                  ? tr("{text} holds the control character {characters}")
                  : tr("{text} holds the control characters {characters}"))
          .with("text", quoted_start(text))
          .with("characters", controls.listed());
    });
  if (!not_held.empty())
    fault([&] {
      return tr("{text} holds {characters}, which Shift-JIS cannot hold")
          .with("text", quoted_start(text))
          .with("characters", not_held.listed());
    });
  if (!controls.empty() || !not_held.empty()) return false;
  const bool name = what == "name";
  const auto limit = static_cast<long long>(most);
  if (size == 0) {
    fault([&] {
      return (name ? tr("is empty; a name holds 1 to {most} bytes")
                   : tr("is empty; a date holds 1 to {most} bytes"))
          .with("most", limit);
    });
    return false;
  }
  if (size > most) {
    fault([&] {
      return (name ? tr("{text} is {size} bytes in Shift-JIS; a name holds "
                        "at most {most}")
                   : tr("{text} is {size} bytes in Shift-JIS; a date holds "
                        "at most {most}"))
          .with("text", quoted_start(text))
          .with("size", static_cast<long long>(size))
          .with("most", limit);
    });
    return false;
  }
  std::copy(bytes, bytes + size, field.begin());
  return true;
}
