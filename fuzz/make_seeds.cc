// Writes the seed corpus of each fuzz target with the project's own code.
//
//   make_seeds DIR      (DIR/score_file, DIR/codec_round_trip, ...)

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "json/json_listing.h"
#include "platform/command_text.h"
#include "score/score_codec.h"
#include "text/sjis_texts.h"

namespace {

// One test after the write covers a failed open too, since a stream that did not open stays
// failed. A failure ends the whole run with status 1, so the seeds after it are not written.
void write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "make_seeds: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// The name is cut at 16 bytes. The entry starts zeroed, so the terminators after the name and the
// nine-byte date stay in place without being written.
score_entry entry(std::string_view name, int score, int time) {
  score_entry e{};
  std::memcpy(e.name.data(), name.data(),
              std::min<std::size_t>(16, name.size()));
  e.score = static_cast<std::int16_t>(score);
  e.time = time;
  std::memcpy(e.date.data(), "'26/12/20", 9);
  return e;
}

// Scores fall from 700 to 250 by 50 a rank, so each game is already in rank order. The time takes
// in the game's number, except at rank index 3, whose entry is the same in every game.
score_book sample_book() {
  score_book book;
  for (int g = 0; g < game_count; ++g)
    for (int r = 0; r < rank_count; ++r)
      book[g][r] = r == 3 ? entry(texts::no_name.sjis, 700 - 50 * r, 60 * r)
                          : entry("player" + std::to_string(r % 4),
                                  700 - 50 * r, 60 * r + g);
  // One empty entry, at the end of the last game, so that the seeds made from this book hold that
  // case too.
  book[6][9] = empty_entry;
  return book;
}

// Names and dates in forms the import does not write from their text: the
// IBM and NEC-selected codes of characters both have, a lead byte alone,
// bytes CP932 does not map, control bytes, none at all.
score_book byte_forms_book() {
  score_book book;
  for (game_table& table : book) table.fill(empty_entry);
  // The last name needs its length given: it starts with a NUL, where a plain literal would end.
  const std::string_view names[] = {
      "\xfa\x4a\xed\x40", "\x87\x54\xfa\x5c", "ab\x8e",
      "\x85\x40\x80",     "\x01\x1b",         std::string_view("\0x", 2)};
  for (int r = 0; r < 6; ++r) book[0][r] = entry(names[r], 600 - r, r);
  // All nine bytes are replaced, so nothing of the usual date is left behind the NUL.
  std::memcpy(book[0][2].date.data(), "\xfa\x5b\0\0\0\0\0\0\0", 9);
  return book;
}

// A book as the import target takes it: 31 bytes an entry (name, score,
// time, date).
std::string raw_entries(const score_book& book) {
  // A full book gives 70 * 31 = 2170 bytes. The terminators are left out, and score and time go in
  // the machine's own byte order, as the target copies them back.
  std::string raw;
  for (const game_table& table : book)
    for (const score_entry& e : table) {
      raw.append(e.name.data(), 16);
      raw.append(reinterpret_cast<const char*>(&e.score), 2);
      raw.append(reinterpret_cast<const char*>(&e.time), 4);
      raw.append(e.date.data(), 9);
    }
  return raw;
}

std::string document_of(const score_book& book) {
  text_buffer doc;
  doc.append(json_document_start);
  append_json_file(doc, true, "t.scr", load_status::ok, "", book, 0);
  doc.append(json_document_end);
  return std::string(doc.view());
}

std::string file_bytes(const score_book& book) {
  key_stream keys;
  const score_file_bytes bytes = encode_score_book(book, keys);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The merge target's input: two flag bytes, then 20 entries of 31 bytes.
std::string merge_input(std::uint16_t flags, const game_table& w,
                        const game_table& a) {
  // The low flag byte goes first, as the target puts them together, and the working table goes
  // before the accumulated one.
  std::string s;
  s.push_back(static_cast<char>(flags));
  s.push_back(static_cast<char>(flags >> 8));
  for (const game_table* t : {&w, &a})
    for (const score_entry& e : *t) {
      s.append(e.name.data(), 16);
      s.append(reinterpret_cast<const char*>(&e.score), 2);
      s.append(reinterpret_cast<const char*>(&e.time), 4);
      s.append(e.date.data(), 9);
    }
  return s;
}

std::string joined(const std::vector<std::string>& words) {
  std::string s;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // NULs stand between words only: the command-text target ends the last argument at the end of
    // the input, so a closing NUL would add an empty argument.
    if (i > 0) s.push_back('\0');
    s += words[i];
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  // DIR itself must exist, as mkdir makes one level. Its result is not looked at: a directory
  // already there is fine, and one that could not be made shows when write fails.
  for (const char* t :
       {"score_file", "codec_round_trip", "merge", "command_text", "options",
        "cp932_display", "json_document", "import"})
    mkdir((dir + "/" + t).c_str(), 0755);

  const std::string full = file_bytes(sample_book());
  for (const char* t : {"/score_file/", "/codec_round_trip/"}) {
    write(dir + t + "full", full);
    // 960 bytes are 30 records of 32, three whole games, which read as an old version; the 352
    // bytes below are 11 records, which end inside a game and read as damaged.
    write(dir + t + "old", full.substr(0, 3 * 320));
    write(dir + t + "short", full.substr(0, 352));
    std::string damaged = full;
    // Byte 1000 is byte 8 of record 31. Decoding XORs each byte with the one before, so plain
    // bytes 8 and 9 both change by 0x40. They are zeros after "player1", so the sum moves by 128
    // and the checksum fails.
    damaged[1000] ^= 0x40;
    write(dir + t + "damaged", damaged);
  }

  const score_book book = sample_book();
  write(dir + "/merge/same", merge_input(1, book[0], book[0]));
  write(dir + "/merge/filters_sorted",
        merge_input(0x8000 | 7, book[1], book[2]));
  // Without the top flag bit the target neither sorts the tables nor checks the order of the
  // result.
  write(dir + "/merge/unsorted", merge_input(5, book[6], book[3]));

  const std::vector<std::vector<std::string>> lists = {
      {"-m", "a.scr", "b c.scr"},
      {"it's", "say \"hi\"", "back\\slash", "*.scr", "'?'"},
      {"", " ", "\t\n", "\\'", "x\\"}};
  int n = 0;
  for (const auto& words : lists) {
    std::vector<const char*> argv2 = {"tarvo"};
    for (const std::string& w : words) argv2.push_back(w.c_str());
    const std::string name = std::to_string(n++);
    // The same words twice: as one encoded command text, and as the NUL-separated list the target
    // encodes itself.
    write(dir + "/command_text/text" + name,
          platform::command_text(static_cast<int>(argv2.size()), argv2.data()));
    write(dir + "/command_text/list" + name, joined(words));
  }

  write(dir + "/options/merge", joined({"-mnu", "-n3", "a.scr", "A.SCR", "b"}));
  write(dir + "/options/display", joined({"-n7", "x", "-", "y"}));
  write(dir + "/options/usage", joined({"a", "-x"}));
  write(dir + "/options/wait", joined({"-m", "--wait=30", "a", "--wait=x"}));

  // The games byte, the path's length, the path, then the file.
  write(dir + "/json_document/full", std::string("\0\5a.scr", 7) + full);
  // Game 3 and a path of four bytes: one that is never valid in UTF-8, then a backslash, a quote
  // and a control character, which JSON must escape.
  write(dir + "/json_document/one_game_odd_path",
        std::string("\3\4\xff\\\"\x01", 6) + full.substr(0, 3 * 320));
  const score_book forms = byte_forms_book();
  write(dir + "/json_document/byte_forms",
        std::string("\0\5a.scr", 7) + file_bytes(forms));
  // The games byte, the mode byte, then a book to take round (mode 1), or
  // a document (mode 0), after a target's raw entries (mode 2).
  const std::string raw = raw_entries(book);
  const std::string document = document_of(book);
  write(dir + "/import/round_trip", std::string("\0\1", 2) + raw);
  write(dir + "/import/document", std::string("\0\0", 2) + document);
  // The raw entries must fill the target book exactly, or the target would take the document's
  // first bytes as entries.
  write(dir + "/import/into_a_book", std::string("\3\2", 2) + raw + document);
  write(dir + "/import/byte_forms_round_trip",
        std::string("\0\1", 2) + raw_entries(forms));
  // Game 1 alone, the one that holds all the odd forms, imported into an empty book.
  write(dir + "/import/byte_forms_document",
        std::string("\1\0", 2) + document_of(forms));
  std::string faulty = document;
  // Both texts must be in the document: replace throws when find gives npos, so a change to the
  // sample's scores or names must be followed here.
  faulty.replace(faulty.find("\"score\": 700"), 13, "\"scroe\": 70.5");
  faulty.replace(faulty.find("player1"), 7, "\\ud83d\\ude00");
  write(dir + "/import/faults", std::string("\0\0", 2) + faulty);
  write(dir + "/cp932_display/name", std::string(texts::no_name.sjis));
  // Among these are a pair from the private use range (F0 40), a lead byte with no valid trail (8E
  // 30), and a lead byte that ends the field.
  write(dir + "/cp932_display/classes",
        "\xb1\xdf\xf0\x40\x85\x40\x8e\x30\x80\xa0\xfd\x1b\x7f\x8e");
  return 0;
}
