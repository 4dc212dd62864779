#include "ranking/import_fields.h"

#include <algorithm>

#include "text/cp932_encode.h"
#include "text/quoted_text.h"
#include "text/utf8.h"

namespace {

constexpr char32_t replacement = 0xfffd;

constexpr bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// "U+0001", "U+1F600": at least four hex digits.
std::string code_point(char32_t c) {
  constexpr char hex[] = "0123456789ABCDEF";
  std::string digits;
  for (; c != 0 || digits.size() < 4; c >>= 4)
    digits.insert(digits.begin(), hex[c & 0xf]);
  return "U+" + digits;
}

// "U+0001", "U+0001 and U+001B", "U+0001, U+0002 and U+001B"; the first
// eight, and how many more there are.
message listed(const std::vector<char32_t>& characters) {
  constexpr std::size_t most = 8;
  const std::size_t shown = std::min(characters.size(), most);
  const bool all = shown == characters.size();
  const std::size_t commas = all && shown > 1 ? shown - 1 : shown;
  message out = untranslated(code_point(characters[0]));
  for (std::size_t i = 1; i < commas; ++i)
    // TRANSLATORS: a list of characters, one more added.
    out = tr("{list}, {item}")
              .with("list", std::move(out))
              .with("item", code_point(characters[i]));
  if (all && shown > 1)
    // TRANSLATORS: a list of characters, its last one added.
    return tr("{list} and {last}")
        .with("list", std::move(out))
        .with("last", code_point(characters[shown - 1]));
  if (all) return out;
  return tr("{list} and {count} more")
      .with("list", std::move(out))
      .with("count", static_cast<long long>(characters.size() - shown));
}

void add_once(std::vector<char32_t>& list, char32_t c) {
  if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
}

}  // namespace

bool store_text(std::string_view text, std::span<char> field, std::size_t most,
                std::string_view what, const std::string& where,
                std::vector<import_problem>& problems) {
  std::string bytes;
  std::vector<char32_t> controls;
  std::vector<char32_t> not_held;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8_sequence_length(text.substr(i));
    const char32_t c = n == 0 ? replacement : utf8_decode(text.substr(i), n);
    i += n == 0 ? 1 : n;
    char out[cp932::max_encoded];
    const std::size_t size = is_control(c) ? 0 : cp932::encode(c, out);
    if (is_control(c))
      add_once(controls, c);
    else if (size == 0)
      add_once(not_held, c);
    else
      bytes.append(out, size);
  }
  const std::string shown = quoted_start(text);
  if (!controls.empty())
    problems.push_back(
        {where, (controls.size() == 1
                     ? tr("{text} holds the control character {characters}")
                     : tr("{text} holds the control characters {characters}"))
                    .with("text", shown)
                    .with("characters", listed(controls))});
  if (!not_held.empty())
    problems.push_back(
        {where, tr("{text} holds {characters}, which Shift-JIS cannot hold")
                    .with("text", shown)
                    .with("characters", listed(not_held))});
  if (!controls.empty() || !not_held.empty()) return false;
  const bool name = what == "name";
  const auto limit = static_cast<long long>(most);
  if (bytes.empty()) {
    problems.push_back(
        {where, (name ? tr("is empty; a name holds 1 to {most} bytes")
                      : tr("is empty; a date holds 1 to {most} bytes"))
                    .with("most", limit)});
    return false;
  }
  if (bytes.size() > most) {
    problems.push_back(
        {where,
         (name ? tr("{text} is {size} bytes in Shift-JIS; a name holds at "
                    "most {most}")
               : tr("{text} is {size} bytes in Shift-JIS; a date holds at "
                    "most {most}"))
             .with("text", shown)
             .with("size", static_cast<long long>(bytes.size()))
             .with("most", limit)});
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), field.begin());
  return true;
}
