#include "ranking/game_table_listing.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string_view>

#include "ranking/digits.h"
#include "ranking/play_time.h"
#include "score/sjis_texts.h"

// Lines are built by copying a line of blanks and patching each field into
// it: the listing is nearly all the work a display does.

namespace {

constexpr std::string_view rule =
    "------------------------------------------------\n";

// Columns of an entry line, counted from 0.
constexpr std::size_t name_column = 6;
constexpr std::size_t name_width = 16;
constexpr std::size_t score_column = 22;  // stays blank for scores 0-999
constexpr std::size_t score_width = 4;
constexpr std::size_t time_column = 28;
constexpr std::size_t date_column = 38;
constexpr std::size_t date_width = 9;
constexpr std::size_t line_end_column = 47;

// An entry line is 48 bytes, or 50 with a score of six characters; the
// blanks it starts from cover that.
constexpr std::size_t line_room = 64;
constexpr auto blank_line = [] {
  std::array<char, line_room> line{};
  line.fill(' ');
  return line;
}();

constexpr std::size_t heading_room = 2 * rule.size() + 4 + 16 + 48 + 1;
constexpr std::size_t table_room = heading_room + rank_count * line_room;

// The bytes of a field up to its terminator, at most `width` (16 or fewer),
// over blanks; a control byte shows as "?" (see shown_byte.h). This runs
// twice for every line of every listing, so it works on all 16 bytes at
// once: with SSE2 where there is SSE2, else in a loop without branches that
// the compiler can vectorize.
template <std::size_t width>
void put_field(char* out, const char* field) {
  // cppcheck-suppress knownConditionTrueFalse
  static_assert(width <= 16);
  unsigned char in[16] = {};  // NUL past the field
  std::memcpy(in, field, width);
  unsigned char text[16];
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const unsigned nul_mask = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
  const auto n = static_cast<char>(__builtin_ctz(nul_mask | 0x10000u));
  const __m128i control = _mm_or_si128(
      _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1f)), bytes),
      _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7f)));
  const __m128i seen = _mm_or_si128(_mm_and_si128(control, _mm_set1_epi8('?')),
                                    _mm_andnot_si128(control, bytes));
  const __m128i positions =
      _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i keep = _mm_cmplt_epi8(positions, _mm_set1_epi8(n));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text),
                   _mm_or_si128(_mm_and_si128(keep, seen),
                                _mm_andnot_si128(keep, _mm_set1_epi8(' '))));
#else
  unsigned char n = 16;  // where the terminator is
  for (unsigned char i = 0; i < 16; ++i) {
    const unsigned char end = in[i] == 0 ? i : 16;
    n = end < n ? end : n;
  }
  for (unsigned char i = 0; i < 16; ++i) {
    const bool control = (in[i] < 0x20) | (in[i] == 0x7f);
    const unsigned char seen = control ? '?' : in[i];
    text[i] = i < n ? seen : ' ';
  }
#endif
  std::memcpy(out, text, width);
}

// Puts the score's last digit in column 25; returns by how many columns a
// number too wide for columns 22-25 widens the line.
std::size_t put_score(char* line, std::int16_t score) {
  if (score >= 0 && score <= 999) {
    std::memcpy(line + score_column, score_columns[score].data(), score_width);
    return 0;
  }
  char digits[8];
  char* p = std::end(digits);
  int value = score < 0 ? -score : score;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (score < 0) *--p = '-';
  while (std::end(digits) - p < static_cast<std::ptrdiff_t>(score_width))
    *--p = ' ';
  const auto length = static_cast<std::size_t>(std::end(digits) - p);
  std::memcpy(line + score_column, p, length);
  return length - score_width;
}

// The four heading lines of each game.
struct heading {
  std::array<char, heading_room> bytes;
  std::size_t size;
  operator std::string_view() const { return {bytes.data(), size}; }
};

constexpr heading make_heading(std::string_view game_name) {
  heading h{};
  const std::string_view parts[] = {
      rule, "<", game_name, ">\n", texts::table_heading.sjis, "\n", rule};
  for (const std::string_view part : parts)
    for (const char c : part) h.bytes[h.size++] = c;
  return h;
}

constexpr std::array<heading, game_count> make_headings() {
  std::array<heading, game_count> all{};
  for (std::size_t g = 0; g < all.size(); ++g)
    all[g] = make_heading(texts::game_names[g].sjis);
  return all;
}

constexpr std::array<heading, game_count> headings = make_headings();

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Written once for every entry listed, so it is inlined into the table loop.
[[gnu::always_inline]] inline char* put_line(char* out, int k,
                                             const score_entry& entry) {
  std::memcpy(out, blank_line.data(), blank_line.size());
  std::memcpy(out + 1, two_digits[k].data(), 2);
  if (k < 10) out[1] = ' ';
  put_field<name_width>(out + name_column, entry.name.data());
  const std::size_t wider = put_score(out, entry.score);
  put_play_time(out + time_column + wider, entry.time);
  put_field<date_width>(out + date_column + wider, entry.date.data());
  out[line_end_column + wider] = '\n';
  return out + line_end_column + wider + 1;
}

}  // namespace

char* put_entry_line(char* out, int k, const score_entry& entry) {
  return put_line(out, k, entry);
}

void append_entry_line(text_buffer& out, int k, const score_entry& entry) {
  out.commit(put_line(out.room(line_room), k, entry));
}

void print_game_table(text_buffer& out, const score_book& book, int g) {
  char* p =
      put(out.room(table_room), headings[static_cast<std::size_t>(g - 1)]);
  const game_table& table = book[static_cast<std::size_t>(g - 1)];
  for (int k = 1; k <= rank_count; ++k)
    p = put_line(p, k, table[static_cast<std::size_t>(k - 1)]);
  out.commit(p);
}
