#include "display/game_table_listing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "display/digits.h"
#include "display/play_time.h"
#include "score/vector_clones.h"
#include "text/shown_field.h"
#include "text/shown_utf8.h"
#include "text/sjis_texts.h"
#include "text/text_form.h"

// Lines are built a field at a time, each written with the blanks that
// follow it by a store or two from a table: the listing is nearly all the
// work a display does.

namespace {

constexpr std::string_view rule =
    "------------------------------------------------\n";

// Columns of an entry line, counted from 0; the rest are counted from the
// end of the name, column 22.
constexpr std::size_t name_column = 6;
constexpr std::size_t name_width = 16;
constexpr std::size_t score_width = 4;  // the first stays blank for 0-999
constexpr std::size_t time_offset = 6;
constexpr std::size_t date_offset = 16;
constexpr std::size_t date_width = 9;

// An entry line is 48 bytes, or 50 with a score of six characters; in UTF-8
// a name or a date may take up to three bytes a column. A field's stores
// reach up to 16 bytes past its start.
constexpr std::size_t utf8_line_room = 160;
constexpr std::array<char, 16> blanks = [] {
  std::array<char, 16> text{};
  text.fill(' ');
  return text;
}();

// The line's columns before the name, ranks 1 to 10 in columns 1 and 2,
// and two blanks more, which the name covers.
constexpr auto line_starts = [] {
  std::array<std::array<char, 8>, rank_count + 1> table{};
  for (int k = 0; k <= rank_count; ++k)
    table[k] = {' ',
                k < 10 ? ' ' : two_digits[k][0],
                two_digits[k][1],
                ' ',
                ' ',
                ' ',
                ' ',
                ' '};
  return table;
}();

// 0 to 999 in four columns and the blanks after them, which the play time
// partly covers.
constexpr auto score_and_blanks = [] {
  std::array<std::array<char, 8>, 1000> table{};
  for (std::size_t i = 0; i != table.size(); ++i) {
    table[i].fill(' ');
    std::copy(score_columns[i].begin(), score_columns[i].end(),
              table[i].begin());
  }
  return table;
}();

constexpr std::size_t heading_room = 256;
constexpr std::size_t table_room = heading_room + rank_count * utf8_line_room;

// A number outside 0-999, as put_score writes it: out of line, so that the
// table loop keeps no room for its digits.
[[gnu::noinline]] std::size_t put_wide_score(char* at, std::int16_t score) {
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
  std::memcpy(at, blanks.data(), 8);
  std::memcpy(at, p, length);
  return length - score_width;
}

// Puts the score's last digit in column 3 of `at`, and two blanks after
// the number; writes 8 bytes. Returns by how many columns a number too wide
// for four columns widens the line. Inlined into the table loop: in the
// hardened build g++ would call it.
[[gnu::always_inline]] inline std::size_t put_score(char* at,
                                                    std::int16_t score) {
  if (score >= 0 && score <= 999) [[likely]] {
    std::memcpy(at, score_and_blanks[score].data(), 8);
    return 0;
  }
  return put_wide_score(at, score);
}

// The four heading lines of each game.
struct heading {
  std::array<char, heading_room> bytes;
  std::size_t size;
  operator std::string_view() const { return {bytes.data(), size}; }
};

constexpr heading make_heading(const texts::sjis_text& game_name,
                               text_form form) {
  const auto of = [form](const texts::sjis_text& t) {
    return form == text_form::sjis ? t.sjis : t.japanese;
  };
  heading h{};
  const std::string_view parts[] = {
      rule, "<", of(game_name), ">\n", of(texts::table_heading), "\n", rule};
  for (const std::string_view part : parts)
    for (const char c : part) h.bytes[h.size++] = c;
  return h;
}

constexpr std::array<heading, game_count> make_headings(text_form form) {
  std::array<heading, game_count> all{};
  for (std::size_t g = 0; g < all.size(); ++g)
    all[g] = make_heading(texts::game_names[g], form);
  return all;
}

constexpr std::array<heading, game_count> sjis_headings =
    make_headings(text_form::sjis);
constexpr std::array<heading, game_count> utf8_headings =
    make_headings(text_form::utf8);

// True when a byte of the field's first `width` bytes is 0x80 or above;
// the bytes after a terminator may count too.
template <std::size_t width>
bool has_high_byte(const char* field) {
  std::uint64_t words[2] = {};
  std::memcpy(words, field, width);
  return ((words[0] | words[1]) & 0x8080808080808080u) != 0;
}

// A field of `width` columns at `out`; returns the end of its last column.
// ASCII shows the same in both forms, so only a field that holds more is
// converted.
template <text_form form, std::size_t width>
[[gnu::always_inline]] inline char* put_field(char* out, const char* field,
                                              shown_names* names) {
  if (form == text_form::sjis || !has_high_byte<width>(field)) {
    shown_field::put<width>(out, field);
    return out + width;
  }
  if constexpr (width == shown_names::width) return names->put(out, field);
  std::size_t stored = 0;
  while (stored < width && field[stored] != '\0') ++stored;
  char* end = put_shown_cp932(out, {field, stored});
  std::memcpy(end, blanks.data(), width);
  return end + (width - stored);
}

// The date's columns at `out`, as put_field shows them; returns their end.
// Read with the bytes before it in the entry, it takes one load; the blanks
// written after it lie within the line's room.
template <text_form form>
[[gnu::always_inline]] inline char* put_date(char* out,
                                             const score_entry& entry,
                                             shown_names* names) {
  static_assert(offsetof(score_entry, date) + date_width >= 16);
  const char* field = entry.date.data();
  if (form == text_form::utf8 && has_high_byte<date_width>(field))
    return put_field<form, date_width>(out, field, names);
  shown_field::put_with_blanks<date_width>(out, field);
  return out + date_width;
}

// How the name and the date of a Shift-JIS line are shown, with the two
// blanks before the date: one after the other, or, on a processor with
// AVX2, both at once.
constexpr std::size_t time_width = 8;
constexpr std::size_t before_date = date_offset - time_offset - time_width;

struct one_by_one {
  [[gnu::always_inline]] static void show(char* name_out, char* date_out,
                                          const score_entry& entry) {
    shown_field::put<name_width>(name_out, entry.name.data());
    std::memcpy(date_out - before_date, blanks.data(), before_date);
    put_date<text_form::sjis>(date_out, entry, nullptr);
  }
};

#if defined(__x86_64__)
struct both_at_once {
  [[gnu::target("avx2")]] static void show(char* name_out, char* date_out,
                                           const score_entry& entry) {
    static_assert(offsetof(score_entry, date) + date_width >= 16);
    shown_field::put_two<date_width, before_date>(
        name_out, entry.name.data(), date_out - before_date, entry.date.data());
  }
};
#endif

// Written once for every entry listed, so it is inlined into the table loop.
// In Shift-JIS the name takes its 16 columns whatever it holds, and is
// shown with the date once their places are known.
template <text_form form, class fields = one_by_one>
[[gnu::always_inline]] inline char* put_line(char* out, int k,
                                             const score_entry& entry,
                                             shown_names* names) {
  std::memcpy(out, line_starts[k].data(), 8);
  char* const name = out + name_column;
  char* tail = form == text_form::sjis ? name + name_width
                                       : put_field<form, name_width>(
                                             name, entry.name.data(), names);
  const std::size_t wider = put_score(tail, entry.score);
  char* time = tail + time_offset + wider;
  put_play_time(time, entry.time);
  char* const date = time + (date_offset - time_offset);
  char* end;
  if constexpr (form == text_form::sjis) {
    fields::show(name, date, entry);
    end = date + date_width;
  } else {
    std::memcpy(date - before_date, blanks.data(), before_date);
    end = put_date<form>(date, entry, names);
  }
  *end = '\n';
  return end + 1;
}

// A heading is copied with as many bytes as the longest of its form, a few
// vector moves where a copy of its size would call memcpy.
template <text_form form>
constexpr std::size_t heading_copy = [] {
  std::size_t longest = 0;
  for (const heading& h :
       form == text_form::sjis ? sjis_headings : utf8_headings)
    longest = std::max(longest, h.size);
  return (longest + 15) / 16 * 16;
}();
static_assert(heading_copy<text_form::utf8> <= heading_room);

template <text_form form, class fields = one_by_one>
[[gnu::always_inline]] inline void print_tables(text_buffer& out,
                                                const score_book& book,
                                                int game, shown_names* names) {
  const auto& headings =
      form == text_form::sjis ? sjis_headings : utf8_headings;
  char* p = out.room(game_count * table_room);
  for (int g = 1; g <= game_count; ++g) {
    if (game != 0 && game != g) continue;
    const heading& h = headings[static_cast<std::size_t>(g - 1)];
    std::memcpy(p, h.bytes.data(), heading_copy<form>);
    p += h.size;
    const game_table& table = book[static_cast<std::size_t>(g - 1)];
    for (int k = 1; k <= rank_count; ++k)
      p = put_line<form, fields>(p, k, table[static_cast<std::size_t>(k - 1)],
                                 names);
  }
  out.commit(p);
}

#if defined(__x86_64__)
// The Shift-JIS tables built for AVX2, every call within them inlined.
[[gnu::target("avx2"), gnu::flatten]] void print_sjis_tables_avx2(
    text_buffer& out, const score_book& book, int game) {
  print_tables<text_form::sjis, both_at_once>(out, book, game, nullptr);
}
#endif

}  // namespace

void append_entry_line(text_buffer& out, int k, const score_entry& entry) {
  char* at = out.room(utf8_line_room);
  out.commit(put_line<text_form::sjis>(at, k, entry, nullptr));
}

void append_entry_line(text_buffer& out, int k, const score_entry& entry,
                       shown_names& names) {
  char* at = out.room(utf8_line_room);
  out.commit(put_line<text_form::utf8>(at, k, entry, &names));
}

void print_game_tables(text_buffer& out, const score_book& book, int game) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2"))
    return print_sjis_tables_avx2(out, book, game);
#endif
  print_tables<text_form::sjis>(out, book, game, nullptr);
}

TARVO_VECTOR_CLONES void print_game_tables(text_buffer& out,
                                           const score_book& book, int game,
                                           shown_names& names) {
  print_tables<text_form::utf8>(out, book, game, &names);
}

void print_game_table(text_buffer& out, const score_book& book, int g) {
  print_game_tables(out, book, g);
}

void print_game_table(text_buffer& out, const score_book& book, int g,
                      shown_names& names) {
  print_game_tables(out, book, g, names);
}
