#include "json/json_listing.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "display/digits.h"
#include "display/play_time.h"
#include "json/iso_date.h"
#include "json/json_string.h"
#include "text/sjis_texts.h"

namespace {

// The most one entry takes: its fixed text, the numbers, the ISO date, six
// bytes for each stored byte of the name and the date, and their bytes in
// hex.
constexpr std::size_t entry_room = 280 + (16 + 9) * (json_per_stored_byte + 2);
constexpr std::size_t game_room = 200 + rank_count * entry_room;

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Two digits stored one by one: a copy to a place inside a local array is
// checked at run time in a fortified build, a call for two bytes.
void put_pair(char* at, std::uint32_t n) {
  at[0] = two_digits[n][0];
  at[1] = two_digits[n][1];
}

// 0 to 999 in decimal, left-aligned, with their lengths.
struct small_number {
  std::array<char, 4> digits;
  std::size_t size;
};
constexpr std::size_t small_number_count = 1000;
constexpr auto small_numbers = [] {
  std::array<small_number, small_number_count> table{};
  for (std::size_t i = 0; i < small_number_count; ++i) {
    const std::size_t size = i < 10 ? 1 : i < 100 ? 2 : 3;
    for (std::size_t d = 0, n = i; d < size; ++d, n /= 10)
      table[i].digits[size - 1 - d] = static_cast<char>('0' + n % 10);
    table[i].size = size;
  }
  return table;
}();

// A number in decimal, two digits at a time: every entry has three. Ranks
// and most scores are under 1000 and come whole from a table.
char* put_number(char* out, std::int32_t value) {
  if (value >= 0 && value < static_cast<std::int32_t>(small_number_count)) {
    const small_number& small = small_numbers[static_cast<std::size_t>(value)];
    std::memcpy(out, small.digits.data(), small.digits.size());
    return out + small.size;
  }
  std::uint32_t n = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                              : static_cast<std::uint32_t>(value);
  // The number ends in the middle, so that twelve bytes can always be
  // copied from its start: a copy of known size is no call.
  char digits[24] = {};
  char* const end = digits + 12;
  char* p = end;
  while (n >= 100) {
    p -= 2;
    put_pair(p, n % 100);
    n /= 100;
  }
  if (n >= 10) {
    p -= 2;
    put_pair(p, n);
  } else {
    *--p = static_cast<char>('0' + n);
  }
  if (value < 0) *--p = '-';
  std::memcpy(out, p, 12);
  return out + (end - p);
}

// The bytes in hex, two lowercase digits each.
char* put_hex(char* out, std::string_view bytes) {
  constexpr char digits[] = "0123456789abcdef";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    *out++ = digits[b >> 4];
    *out++ = digits[b & 0x0f];
  }
  return out;
}

// The text of a name or a date, without its quotes: the stored bytes
// before the first NUL (the field's last byte is always one). Where the
// import would not write those bytes again from the text, `key` (as
// `", "name_bytes": "`) and the bytes in hex follow it, in a string the
// caller closes. Printable ASCII other than the quote and the backslash
// stands in a JSON string as it is, which is what dates and many names are
// made of, and comes back as it is. The look stops at the first byte that
// is not plain: a name in Japanese is converted from its first byte on.
template <std::size_t N>
char* put_field(char* out, const std::array<char, N>& field,
                std::string_view key) {
  std::size_t n = 0;
  for (; n < N - 1 && field[n] != '\0'; ++n) {
    const auto c = static_cast<unsigned char>(field[n]);
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') {
      while (n < N - 1 && field[n] != '\0') ++n;
      const std::string_view stored(field.data(), n);
      const json_text_end text = put_json_cp932_checked(out, stored);
      if (text.written_back) return text.end;
      return put_hex(put(text.end, key), stored);
    }
  }
  std::memcpy(out, field.data(), N - 1);  // the room holds all of it
  // None at all is no text the import takes.
  return n != 0 ? out + n : put(out, key);
}

// An entry's members, without the brace that closes it.
char* put_entry_fields(char* out, int rank, const score_entry& e) {
  out = put(out, "        {\"rank\": ");
  out = put_number(out, rank);
  out = put(out, ", \"name\": \"");
  out = put_field(out, e.name, R"(", "name_bytes": ")");
  out = put(out, "\", \"score\": ");
  out = put_number(out, e.score);
  out = put(out, ", \"seconds\": ");
  out = put_number(out, e.time);
  out = put(out, ", \"time\": \"");
  put_play_time(out, e.time);
  out = put(out + 8, "\", \"date\": \"");
  // The nine stored bytes: the form fails on any NUL among them. A date of
  // the form is plain ASCII, nine bytes, and is copied as it is.
  char iso[10];
  const bool has_iso = put_iso_date(iso, {e.date.data(), 9});
  if (has_iso) {
    std::memcpy(out, e.date.data(), 9);
    out += 9;
  } else {
    out = put_field(out, e.date, R"(", "date_bytes": ")");
  }
  out = put(out, "\", \"date_iso\": ");
  if (has_iso) {
    *out = '"';
    std::memcpy(out + 1, iso, 10);
    out[11] = '"';
    out += 12;
  } else {
    out = put(out, "null");
  }
  if (is_empty_entry(e)) out = put(out, ", \"vacant\": true");
  return out;
}

char* put_entry(char* out, int rank, const score_entry& e) {
  return put(put_entry_fields(out, rank, e), "}");
}

char* put_game(char* out, const score_book& book, int g) {
  out = put(out, "\n     {\"game\": ");
  out = put_number(out, g);
  out = put(out, ", \"title\": \"");
  out = put(out, texts::game_names[static_cast<std::size_t>(g - 1)].japanese);
  out = put(out, "\",\n      \"ranking\": [\n");
  const game_table& table = book[static_cast<std::size_t>(g - 1)];
  for (int k = 1; k <= rank_count; ++k) {
    out = put_entry(out, k, table[static_cast<std::size_t>(k - 1)]);
    out = put(out, k < rank_count ? ",\n" : "\n      ]}");
  }
  return out;
}

// Only a file that could not be read, or only in part, has a reason.
std::optional<std::string_view> reason_of(load_status status,
                                          std::string_view reason) {
  if (status != load_status::cannot_open && status != load_status::damaged)
    return std::nullopt;
  return reason;
}

// {"path": "...", "status": "..." and, when there is a reason, "error".
void append_file_head(text_buffer& out, bool first, std::string_view path,
                      std::string_view status,
                      std::optional<std::string_view> reason) {
  out.append(first ? "\n  {\"path\": " : ",\n  {\"path\": ");
  append_json_utf8(out, path);
  out.append(", \"status\": \"").append(status).push_back('"');
  if (!reason) return;
  out.append(", \"error\": ");
  append_json_utf8(out, *reason);
}

}  // namespace

// A game of the merged result: each entry that is no empty slot with its
// "source" and "new", then the target's entries that leave, "dropped".
void append_merged_game(text_buffer& out, const score_book& book, int g,
                        const merged_origins& origins, bool first) {
  out.append(first ? "\n     {\"game\": " : ",\n     {\"game\": ");
  out.commit(put_number(out.room(16), g));
  out.append(", \"title\": \"")
      .append(texts::game_names[static_cast<std::size_t>(g - 1)].japanese)
      .append("\",\n      \"ranking\": [\n");
  const game_table& table = book[static_cast<std::size_t>(g - 1)];
  for (int k = 1; k <= rank_count; ++k) {
    const score_entry& e = table[static_cast<std::size_t>(k - 1)];
    out.commit(put_entry_fields(out.room(entry_room), k, e));
    if (!is_empty_entry(e)) {
      bool entered = false;
      for (const ranking_change& c : origins.changes)
        entered |= c.enters && c.game == g && c.place == k;
      const int source = first_holder(origins.books, g, e);
      out.append(", \"source\": ");
      append_json_utf8(
          out,
          source >= 0 && static_cast<std::size_t>(source) < origins.paths.size()
              ? std::string_view(
                    origins.paths[static_cast<std::size_t>(source)])
              : std::string_view());
      out.append(entered ? ", \"new\": true" : ", \"new\": false");
    }
    out.append(k < rank_count ? "},\n" : "}\n      ],\n      \"dropped\": [");
  }
  bool none = true;
  for (const ranking_change& c : origins.changes) {
    if (c.enters || c.game != g) continue;
    out.append(none ? "\n" : ",\n");
    out.commit(put_entry(out.room(entry_room), c.place, c.entry));
    none = false;
  }
  out.append(none ? "]}" : "\n      ]}");
}

void append_json_file(text_buffer& out, bool first, std::string_view path,
                      load_status status, std::string_view reason,
                      const score_book& book, int game) {
  append_file_head(out, first, path, status_name(status),
                   reason_of(status, reason));
  out.append(",\n   \"games\": ");
  if (status == load_status::ok || status == load_status::old_version)
    append_json_games(out, book, game);
  else
    out.append("[]");
  out.push_back('}');
}

void append_json_file_shown(text_buffer& out, bool first, std::string_view path,
                            std::string_view status, const score_book& book,
                            int game) {
  append_file_head(out, first, path, status, std::nullopt);
  out.append(",\n   \"games\": ");
  append_json_games(out, book, game);
  out.push_back('}');
}

void append_json_games(text_buffer& out, const score_book& book, int game) {
  out.append("[");
  bool first = true;
  for (int g = 1; g <= game_count; ++g) {
    if (game != 0 && game != g) continue;
    char* at = out.room(game_room);
    if (!first) *at++ = ',';
    out.commit(put_game(at, book, g));
    first = false;
  }
  out.append("\n   ]");
}

void append_json_merged(text_buffer& out, std::string_view path,
                        const score_book& book, int game,
                        const merged_origins& origins) {
  append_file_head(out, true, path, "merged", std::nullopt);
  out.append(",\n   \"games\": [");
  bool first = true;
  for (int g = 1; g <= game_count; ++g) {
    if (game != 0 && game != g) continue;
    append_merged_game(out, book, g, origins, first);
    first = false;
  }
  out.append("\n   ]}");
}

void append_json_written(text_buffer& out, bool written, bool changed,
                         std::string_view error) {
  out.append(written ? ",\n \"written\": true" : ",\n \"written\": false");
  out.append(changed ? ", \"changed\": true" : ", \"changed\": false");
  if (error.empty()) return;
  out.append(", \"error\": ");
  append_json_utf8(out, error);
}

void append_json_source(text_buffer& out, bool first, std::string_view path,
                        load_status status, std::string_view reason) {
  append_file_head(out, first, path, status_name(status),
                   reason_of(status, reason));
  out.push_back('}');
}

void append_json_missing_target(text_buffer& out, std::string_view path) {
  append_file_head(out, true, path, "missing", std::nullopt);
  out.push_back('}');
}
