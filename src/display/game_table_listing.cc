#include "display/game_table_listing.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "display/digits.h"
#include "display/play_time.h"
#include "text/shown_field.h"
#include "text/shown_utf8.h"
#include "text/sjis_texts.h"
#include "text/text_form.h"

// Lines are built by copying a line of blanks and patching each field into
// it: the listing is nearly all the work a display does.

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
// a name or a date may take up to three bytes a column. The blanks it
// starts from cover the Shift-JIS line.
constexpr std::size_t line_room = 64;
constexpr std::size_t utf8_line_room = 160;
constexpr std::size_t tail_blanks = 32;
constexpr auto blank_line = [] {
  std::array<char, line_room> line{};
  line.fill(' ');
  return line;
}();

// Ranks 1 to 10 in two columns: " 1" to "10".
constexpr auto rank_columns = [] {
  std::array<std::array<char, 2>, rank_count + 1> table{};
  for (int k = 0; k <= rank_count; ++k)
    table[k] = {k < 10 ? ' ' : two_digits[k][0], two_digits[k][1]};
  return table;
}();

constexpr std::size_t heading_room = 256;
constexpr std::size_t table_room = heading_room + rank_count * utf8_line_room;

// Puts the score's last digit in column 3 of `at`; returns by how many
// columns a number too wide for four columns widens the line. Inlined
// into the table loop: in the hardened build g++ would call it.
[[gnu::always_inline]] inline std::size_t put_score(char* at,
                                                    std::int16_t score) {
  if (score >= 0 && score <= 999) [[likely]] {
    std::memcpy(at, score_columns[score].data(), score_width);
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
  std::memcpy(at, p, length);
  return length - score_width;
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

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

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
  std::memcpy(end, blank_line.data(), width);
  return end + (width - stored);
}

// Written once for every entry listed, so it is inlined into the table loop.
template <text_form form>
[[gnu::always_inline]] inline char* put_line(char* out, int k,
                                             const score_entry& entry,
                                             shown_names* names) {
  std::memcpy(out, blank_line.data(), blank_line.size());
  std::memcpy(out + 1, rank_columns[k].data(), 2);
  char* tail =
      put_field<form, name_width>(out + name_column, entry.name.data(), names);
  if (form == text_form::utf8) std::memset(tail, ' ', tail_blanks);
  const std::size_t wider = put_score(tail, entry.score);
  put_play_time(tail + time_offset + wider, entry.time);
  char* end = put_field<form, date_width>(tail + date_offset + wider,
                                          entry.date.data(), names);
  *end = '\n';
  return end + 1;
}

template <text_form form>
void print_table(text_buffer& out, const score_book& book, int g,
                 shown_names* names) {
  const auto& headings =
      form == text_form::sjis ? sjis_headings : utf8_headings;
  char* p =
      put(out.room(table_room), headings[static_cast<std::size_t>(g - 1)]);
  const game_table& table = book[static_cast<std::size_t>(g - 1)];
  for (int k = 1; k <= rank_count; ++k)
    p = put_line<form>(p, k, table[static_cast<std::size_t>(k - 1)], names);
  out.commit(p);
}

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

void print_game_table(text_buffer& out, const score_book& book, int g) {
  print_table<text_form::sjis>(out, book, g, nullptr);
}

void print_game_table(text_buffer& out, const score_book& book, int g,
                      shown_names& names) {
  print_table<text_form::utf8>(out, book, g, &names);
}
