// import_document on any document and any book: it gives problems, or a
// book whose imported games are ranked as the merge ranks; a book in merge
// order, exported and imported again, comes back byte for byte, and into a
// book that holds none of it, each entry comes back up to its terminators,
// whatever its bytes (name_bytes, date_bytes); and a
// document built from a book by adding, removing and repeating entries in
// any game, or with a NUL put anywhere, is refused exactly where it
// breaks a rule. The reader's verdict on the JSON text is that of a second,
// independent reader. The rules of an edit find nothing in a book's own
// document held to itself, and no more than the import's bound of faults
// in a document the import takes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include <string>
#include <vector>

#include "edit/edit_rules.h"
#include "fuzz_check.h"
#include "json/document.h"
#include "json/exported_text.h"
#include "json/json_import.h"
#include "json/json_listing.h"
#include "json/json_reader.h"
#include "json/json_string.h"
#include "json_check.h"
#include "merge/changes.h"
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

// A book as an import of a changed document leaves it: those that show as
// the empty entry are it, and each game is ranked, the empty entries among
// the rest. Its own document comes back to it unchanged whatever its order.
score_book in_merge_order(score_book book) {
  for (game_table& table : book) {
    for (score_entry& e : table)
      if (shows_as_empty(e)) e = empty_entry;
    std::stable_sort(table.begin(), table.end(), ranks_before);
  }
  return book;
}

// An entry of `e`'s fields up to their terminators, NULs after them.
score_entry without_tails(const score_entry& e) {
  score_entry out{};
  out.score = e.score;
  out.time = e.time;
  const std::string_view name = field_text(e.name);
  const std::string_view date = field_text(e.date);
  std::copy(name.begin(), name.end(), out.name.begin());
  std::copy(date.begin(), date.end(), out.date.begin());
  return out;
}

// A game as an import writes it into one that holds none of it: its
// results anew, ranked, the empty entries after those equal to them.
game_table placed_anew(const game_table& table) {
  game_table out;
  out.fill(empty_entry);
  std::size_t n = 0;
  for (const score_entry& e : table)
    if (!is_empty_entry(e)) out[n++] = without_tails(e);
  std::stable_sort(out.begin(), out.end(), ranks_before);
  return out;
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
    FUZZ_CHECK(std::is_sorted(table.begin(), table.end(), ranks_before));
  }
}

// A JSON handler that keeps nothing.
class ignoring final : public json_handler {
 public:
  void start_object(std::size_t) override {}
  void key(std::string_view, std::size_t) override {}
  void end_object(std::size_t) override {}
  void start_array(std::size_t) override {}
  void end_array(std::size_t) override {}
  void scalar(const json_scalar&, std::size_t) override {}
};

// The reader takes exactly the texts a second reader takes, where both
// read the same language: no byte order mark, no deep nesting, and no
// escaped surrogate, which the reader takes only in pairs.
void check_reader(std::string_view text) {
  if (text.starts_with("\xef\xbb\xbf")) return;
  for (std::size_t at = text.find("\\u"); at != std::string_view::npos;
       at = text.find("\\u", at + 1))
    if (at + 2 < text.size() && (text[at + 2] == 'd' || text[at + 2] == 'D'))
      return;
  std::size_t open = 0;
  for (const char c : text) open += c == '[' || c == '{';
  if (open > 60) return;
  ignoring handler;
  const bool read = !read_json(text, handler).has_value();
  FUZZ_CHECK(read == json_check::accepts(text));
}

// A name or a date, and its bytes where --json gives them.
template <std::size_t N>
void append_field(text_buffer& out, const std::array<char, N>& field,
                  std::string_view key) {
  append_json_utf8(out, exported(field));
  const std::string_view stored = field_text(field);
  if (imports_as_stored(stored)) return;
  static constexpr char digits[] = "0123456789abcdef";
  out.append(", \"").append(key).append("_bytes\": \"");
  for (const char c : stored) {
    out.push_back(digits[static_cast<unsigned char>(c) >> 4]);
    out.push_back(digits[c & 0x0f]);
  }
  out.push_back('"');
}

// An entry of the document, as --json writes one.
std::string entry_text(const score_entry& e) {
  text_buffer out;
  out.append(R"({"name": )");
  append_field(out, e.name, "name");
  out.append(R"(, "score": )");
  out.append(std::to_string(e.score));
  out.append(R"(, "seconds": )");
  out.append(std::to_string(e.time));
  out.append(R"(, "date": )");
  append_field(out, e.date, "date");
  out.append("}");
  return std::string(out.view());
}

// A document built from the book's games and a list of operations, two
// bytes each: the operation and game, then the entry it takes. Tells
// whether some game ends with more than ten results, and where a NUL was
// put into the text, if one was.
std::string built_document(const score_book& book,
                           std::span<const std::uint8_t> operations,
                           bool& too_many, std::size_t& nul) {
  struct listed {
    std::string text;
    bool result;  // not the empty entry
  };
  std::array<std::vector<listed>, game_count> games;
  for (int g = 0; g < game_count; ++g)
    for (const score_entry& e : book[g])
      games[g].push_back({entry_text(e), !(e == empty_entry)});
  std::size_t nul_at = std::string::npos;
  for (std::size_t i = 0; i + 1 < operations.size(); i += 2) {
    std::vector<listed>& entries = games[(operations[i] >> 4) % game_count];
    const std::size_t k =
        entries.empty() ? 0 : operations[i + 1] % entries.size();
    const auto at = entries.begin() + static_cast<std::ptrdiff_t>(k);
    switch (operations[i] & 3) {
      case 0:  // a new result
        entries.insert(at,
                       {R"({"name": "n)" + std::to_string(operations[i + 1]) +
                            R"(", "score": 1, "seconds": 1, "date": "d"})",
                        true});
        break;
      case 1:  // an entry removed
        if (!entries.empty()) entries.erase(at);
        break;
      case 2:  // an entry repeated
        if (!entries.empty()) entries.push_back(*at);
        break;
      case 3:  // a NUL somewhere
        nul_at = std::size_t{operations[i + 1]} * 97;
        break;
    }
  }
  std::string doc = R"({"files": [{"games": [)";
  for (int g = 0; g < game_count; ++g) {
    if (g > 0) doc += ", ";
    doc += R"({"game": )" + std::to_string(g + 1) + R"(, "ranking": [)";
    std::size_t results = 0;
    for (std::size_t k = 0; k < games[g].size(); ++k) {
      doc += (k > 0 ? ", " : "") + games[g][k].text;
      results += games[g][k].result ? 1 : 0;
    }
    doc += "]}";
    too_many = too_many || results > rank_count;
  }
  doc += "]}]}";
  nul = std::string::npos;
  if (nul_at != std::string::npos) {
    nul = nul_at % (doc.size() + 1);
    doc.insert(nul, 1, '\0');
  }
  return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // The first byte picks the games, the second what follows: with bit 0 a
  // book to take round; with bit 2 operations and a book; else the
  // document, after a target book with bit 1.
  if (size < 2) return 0;
  const int game = data[0] % 8;
  const std::uint8_t mode = data[1];
  data += 2;
  size -= 2;
  if ((mode & 1) != 0) {
    const score_book book = in_merge_order(book_from(data, size));
    const std::string text = document_of(book, game);
    const document doc = read_document(text);
    const import_result r = apply_document(doc, book, game);
    FUZZ_CHECK(r.problems.empty());
    FUZZ_CHECK(r.book == book);
    FUZZ_CHECK(derived_key_changes(read_document(text), doc).empty());
    score_book empty;
    fill_with_empty(empty);
    const import_result anew = apply_document(doc, empty, game);
    FUZZ_CHECK(anew.problems.empty());
    for (int g = 0; g < game_count; ++g)
      FUZZ_CHECK(
          anew.book[g] ==
          (game == 0 || game == g + 1 ? placed_anew(book[g]) : empty[g]));
    return 0;
  }
  if ((mode & 4) != 0) {
    if (size == 0) return 0;
    // Up to 510 operations, then a book whose entries that show as the
    // empty one are the empty one.
    const std::size_t length = std::min<std::size_t>(size, data[0] * 4u);
    const std::span<const std::uint8_t> operations(data, length);
    data += length;
    size -= length;
    score_book book = book_from(data, size);
    for (game_table& table : book)
      for (score_entry& e : table)
        if (shows_as_empty(e)) e = empty_entry;
    bool too_many = false;
    std::size_t nul = 0;
    const std::string doc = built_document(book, operations, too_many, nul);
    const import_result r = import_document(doc, book, game);
    if (too_many || nul != std::string::npos) FUZZ_CHECK(!r.problems.empty());
    if (r.problems.empty()) check_imported(book, r.book, game);
    return 0;
  }
  score_book target;
  fill_with_empty(target);
  if ((mode & 2) != 0) target = book_from(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_reader(text);
  const document doc = read_document(text);
  const import_result r = apply_document(doc, target, game);
  if (r.problems.empty()) {
    FUZZ_CHECK(text.find('\0') == std::string_view::npos);
    check_imported(target, r.book, game);
    const std::string began = document_of(target, game);
    const std::vector<import_problem> changes =
        derived_key_changes(read_document(began), doc);
    FUZZ_CHECK(changes.size() <= 101);
    for (const import_problem& p : changes)
      FUZZ_CHECK(!p.what.empty() && message_text(p.what).size() < 4096);
  } else {
    FUZZ_CHECK(r.problems.size() <= 101);
    for (const import_problem& p : r.problems)
      FUZZ_CHECK(!p.what.empty() && message_text(p.what).size() < 4096);
  }
  return 0;
}
