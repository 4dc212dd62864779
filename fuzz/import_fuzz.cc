// import_document on any document and any book: it gives problems, or a
// book whose imported games are ranked with empty entries after them; and
// a book in merge order, exported and imported again, comes back byte for
// byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz_check.h"
#include "ranking/json_import.h"
#include "ranking/json_listing.h"
#include "text/exported_text.h"
#include "text/sjis_texts.h"

namespace {

constexpr std::size_t entry_bytes = 31;

// Fills the book from raw entries of 31 bytes (name, score, time, date), as
// a score file can hold them; entries past the input are empty.
score_book book_from(const std::uint8_t*& data, std::size_t& size) {
  score_book book;
  fill_with_empty(book);
  for (game_table& table : book) {
    for (score_entry& e : table) {
      if (size < entry_bytes) return book;
      e = score_entry{};
      std::memcpy(e.name.data(), data, 16);
      std::memcpy(&e.score, data + 16, 2);
      std::memcpy(&e.time, data + 18, 4);
      e.time &= 0xffffff;
      std::memcpy(e.date.data(), data + 22, 9);
      data += entry_bytes;
      size -= entry_bytes;
    }
  }
  return book;
}

bool ranks_before(const score_entry& a, const score_entry& b) {
  return a.score != b.score ? a.score > b.score : a.time < b.time;
}

template <std::size_t N>
std::string exported(const std::array<char, N>& field) {
  const std::string_view bytes(field.data(), N - 1);
  return exported_text(bytes.substr(0, std::min(bytes.find('\0'), N - 1)));
}

// What the document shows as the empty entry.
bool shows_as_empty(const score_entry& e) {
  return e.score == 0 && e.time == empty_entry.time &&
         exported(e.name) == texts::nobody.japanese &&
         exported(e.date) == "'00/00/00";
}

// The book as an import leaves it: each game ranked, those that show as
// the empty entry replaced by it, after the rest.
score_book in_merge_order(score_book book) {
  for (game_table& table : book) {
    auto end = std::stable_partition(
        table.begin(), table.end(),
        [](const score_entry& e) { return !shows_as_empty(e); });
    std::stable_sort(table.begin(), end, ranks_before);
    std::fill(end, table.end(), empty_entry);
  }
  return book;
}

std::string document_of(const score_book& book, int game) {
  text_buffer out;
  out.append(json_document_start);
  append_json_file(out, true, "t.scr", load_status::ok, "", book, game);
  out.append(json_document_end);
  return std::string(out.view());
}

void check_imported(const score_book& target, const score_book& book,
                    int game) {
  for (int g = 0; g < game_count; ++g) {
    const game_table& table = book[g];
    for (const score_entry& e : table)
      FUZZ_CHECK(e.name[16] == '\0' && e.date[9] == '\0' && e.time >= 0 &&
                 e.time <= 0xffffff);
    if (table == target[g]) continue;
    FUZZ_CHECK(game == 0 || game == g + 1);
    const auto end = std::find(table.begin(), table.end(), empty_entry);
    FUZZ_CHECK(std::is_sorted(table.begin(), end, ranks_before));
    FUZZ_CHECK(std::all_of(end, table.end(), [](const score_entry& e) {
      return e == empty_entry;
    }));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // The first byte picks the games, the second what follows: with bit 0 a
  // book to take round; else the document, after a target book with bit 1.
  if (size < 2) return 0;
  const int game = data[0] % 8;
  const std::uint8_t mode = data[1];
  data += 2;
  size -= 2;
  if ((mode & 1) != 0) {
    const score_book book = in_merge_order(book_from(data, size));
    const import_result r =
        import_document(document_of(book, game), book, game);
    FUZZ_CHECK(r.problems.empty());
    FUZZ_CHECK(r.book == book);
    return 0;
  }
  score_book target;
  fill_with_empty(target);
  if ((mode & 2) != 0) target = book_from(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const import_result r = import_document(text, target, game);
  if (r.problems.empty()) {
    check_imported(target, r.book, game);
  } else {
    for (const import_problem& p : r.problems)
      FUZZ_CHECK(!p.where.empty() && !p.what.empty());
  }
  return 0;
}
