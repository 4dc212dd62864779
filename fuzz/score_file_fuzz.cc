// Any bytes as a score file: decoding, what of it is taken, and the
// listing of every game.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "display/game_table_listing.h"
#include "fuzz_check.h"
#include "score/record.h"
#include "score/score_codec.h"
#include "text/cp932.h"

namespace {

// The games' form of a plain record, spelt out here on its own bytes.
bool has_form(const record& p) {
  const unsigned time = p[18] | p[19] << 8 | p[20] << 16;
  if (time >= 86400) return false;
  if (p[22] != '\'' || p[25] != '/' || p[28] != '/') return false;
  for (const int i : {23, 24, 26, 27, 29, 30})
    if (p[i] < '0' || p[i] > '9') return false;
  if (p[1] == 0) return false;
  for (int i = 1; i <= 16 && p[i] != 0; ++i) {
    const std::uint8_t b = p[i];
    if (b < 0x20) return false;
    if (b < 0x80 || (b >= 0xa1 && b <= 0xdf)) continue;
    if (!is_sjis_lead_byte(b) || i == 16 || !is_sjis_trail_byte(p[i + 1]) ||
        cp932::pair(b, p[i + 1]) < 0x20)
      return false;
    ++i;
  }
  return true;
}

// What the bytes read as: each game's records in order, those that hold
// their checksum, past the first that fails only those of the form, then
// empty entries; none at all where the first fails and fewer than three
// others are taken.
load_status expected_read(const std::uint8_t* data, std::size_t size,
                          score_book& book, int& taken) {
  const int whole = static_cast<int>(std::min<std::size_t>(size / 32, 70));
  fill_with_empty(book);
  int first_bad = -1;
  taken = 0;
  for (int g = 0; g < 7; ++g) {
    int n = 0;
    for (int r = 0; r < 10; ++r) {
      const int i = g * 10 + r;
      if (i >= whole) break;
      record plain;
      unsigned sum = 0;
      for (int k = 0; k < 32; ++k) {
        plain[k] = data[i * 32 + k] ^ (k == 0 ? 0 : data[i * 32 + k - 1]);
        if (k < 31) sum += plain[k];
      }
      if ((sum & 0xff) != plain[31]) {
        if (first_bad < 0) first_bad = i;
        continue;
      }
      if (first_bad >= 0 && !has_form(plain)) continue;
      book[g][n++] = entry_from_record(plain);
      ++taken;
    }
  }
  if (whole == 0 || (first_bad == 0 && taken < 3)) {
    fill_with_empty(book);
    taken = 0;
    return load_status::not_score_file;
  }
  if (first_bad >= 0 || whole % 10 != 0) return load_status::damaged;
  return whole == 70 ? load_status::ok : load_status::old_version;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  score_book book;
  read_extent extent;
  const load_status status =
      decode_score_book(std::span(data, size), book, &extent);
  FUZZ_CHECK(static_cast<int>(status) >= 0 && static_cast<int>(status) <= 4);

  score_book want;
  int taken = 0;
  FUZZ_CHECK(expected_read(data, size, want, taken) == status);
  FUZZ_CHECK(book == want);
  FUZZ_CHECK(extent.taken == taken);

  // Read again, into a book that held other entries: the same.
  score_book again = want;
  again[0][0].score = static_cast<std::int16_t>(again[0][0].score + 1);
  read_extent again_extent;
  FUZZ_CHECK(decode_score_book(std::span(data, size), again, &again_extent) ==
             status);
  FUZZ_CHECK(again == book && again_extent == extent);

  for (int g = 1; g <= game_count; ++g) {
    text_buffer out;
    print_game_table(out, book, g);
    const std::string_view text = out.view();
    // Four heading lines, then one line per rank.
    std::size_t line_start = 0;
    int line = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      FUZZ_CHECK(b == '\n' || (b >= 0x20 && b != 0x7f));
      if (b != '\n') continue;
      if (line >= 4) {
        const score_entry& e = book[g - 1][line - 4];
        if (e.score >= 0 && e.score <= 999) FUZZ_CHECK(i - line_start == 47);
      }
      line_start = i + 1;
      ++line;
    }
    FUZZ_CHECK(line == 14 && line_start == text.size());
  }
  return 0;
}
