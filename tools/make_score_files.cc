// Writes score files with tarvo's own writer: the samples in examples/ and
// the inputs of the benchmark. Names are given here in UTF-8 and converted
// to Shift-JIS (CP932) with iconv, as the games would store them.
//
//   make_score_files examples DIR
//   make_score_files many DIR COUNT

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/score_target.h"
#include "score/record.h"
#include "score/score_codec.h"
#include "score/score_entry.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "make_score_files: %s\n", what.c_str());
  std::exit(1);
}

std::string to_sjis(std::string_view utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) fail("iconv_open CP932");
  std::string in(utf8);
  std::string out(in.size() * 2 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  std::size_t left = in.size();
  std::size_t room = out.size();
  if (iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1))
    fail("cannot convert " + in);
  iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}

const char* const player_names[] = {
    "山田太郎", "佐藤花子", "鈴木一郎", "たかし",     "ゆみこ",
    "ケンジ",   "高橋美咲", "伊藤健太", "渡辺さくら", "TARO",
    "hanako",   "中村翔",   "小林由美", "加藤まこと", "名無しの権兵衛"};

// A small fixed-seed generator, so that the files come out the same.
struct dice {
  unsigned state;
  unsigned next(unsigned n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  }
};

score_entry make_entry(std::string_view name, int score, int time,
                       std::string_view date) {
  score_entry e = empty_entry;
  e.name.fill('\0');
  const std::string sjis = to_sjis(name);
  if (sjis.size() > 16) fail("name too long: " + std::string(name));
  std::memcpy(e.name.data(), sjis.data(), sjis.size());
  e.score = static_cast<std::int16_t>(score);
  e.time = time;
  e.date.fill('\0');
  std::memcpy(e.date.data(), date.data(),
              std::min<std::size_t>(9, date.size()));
  return e;
}

// A full book of plausible results, best first in every game.
score_book random_book(unsigned seed, std::size_t names) {
  dice d{seed};
  score_book book;
  for (game_table& table : book) {
    int score = 600 + static_cast<int>(d.next(400));
    for (score_entry& e : table) {
      char date[10];
      std::snprintf(date, sizeof date, "'%02u/%02u/%02u", 20 + d.next(7),
                    1 + d.next(12), 1 + d.next(28));
      e = make_entry(player_names[d.next(static_cast<unsigned>(names))], score,
                     120 + static_cast<int>(d.next(3000)), date);
      score -= static_cast<int>(d.next(60));
      if (score < 0) score = 0;
    }
  }
  return book;
}

// Written as the program writes a target.
void save_bytes(const std::string& path, std::string_view bytes) {
  const std::span<const std::uint8_t> data(
      reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  const auto target = platform::make_score_target(path, {});
  std::uint8_t first[1];
  std::size_t length = 0;
  const platform::target_state state = target->take(first, length);
  if ((state != platform::target_state::read &&
       state != platform::target_state::missing) ||
      target->replace(data) != platform::replace_result::done)
    fail("cannot write " + path);
}

std::string encoded(const score_book& book);

void save(const std::string& path, const score_book& book) {
  save_bytes(path, encoded(book));
}

std::string encoded(const score_book& book) {
  key_stream keys;
  const score_file_bytes bytes = encode_score_book(book, keys);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void make_examples(const std::string& dir) {
  const std::size_t all = std::size(player_names);
  score_book alice = random_book(2026, all);
  // A few unfinished slots, as a new installation leaves them.
  alice[6][8] = empty_entry;
  alice[6][9] = empty_entry;
  save(dir + "/alice.scr", alice);

  // The second machine shares some results with the first.
  score_book bob = random_book(1225, all);
  for (int g = 0; g < game_count; g += 2) {
    bob[g][2] = alice[g][1];
    std::stable_sort(bob[g].begin(), bob[g].end(),
                     [](const score_entry& x, const score_entry& y) {
                       return x.score != y.score ? x.score > y.score
                                                 : x.time < y.time;
                     });
  }
  save(dir + "/bob.scr", bob);

  // An older version kept four games.
  save_bytes(dir + "/old.scr", encoded(random_book(77, 6)).substr(0, 4 * 320));

  // One flipped byte in game 3, rank 5.
  std::string damaged = encoded(random_book(404, all));
  damaged[(2 * 10 + 4) * record_size + 7] ^= 0x10;
  save_bytes(dir + "/damaged.scr", damaged);

  save_bytes(dir + "/notes.txt",
             "These are not scores.\nKeep the .scr files safe.\n");
}

void make_many(const std::string& dir, int count) {
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/s%04d.scr", i);
    save(dir + name, random_book(static_cast<unsigned>(i) * 7919u + 1u,
                                 std::size(player_names)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "examples") {
    make_examples(argv[2]);
    return 0;
  }
  if (argc == 4 && std::string_view(argv[1]) == "many") {
    make_many(argv[2], std::atoi(argv[3]));
    return 0;
  }
  std::fprintf(stderr,
               "usage: make_score_files examples DIR\n"
               "       make_score_files many DIR COUNT\n");
  return 2;
}
