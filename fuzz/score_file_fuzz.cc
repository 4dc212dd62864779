// Any bytes as a score file: decoding and the listing of every game.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "display/game_table_listing.h"
#include "fuzz_check.h"
#include "score/score_codec.h"

// Decodes the input into a score book, then prints each game's table and checks its text byte by
// byte. The tables are printed whatever the status, so the book must be printable even after a
// refused input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  score_book book;
  const load_status status = decode_score_book(std::span(data, size), book);
  FUZZ_CHECK(static_cast<int>(status) >= 0 && static_cast<int>(status) <= 4);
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
        // The 47 bytes leave out the line end; scores outside 0-999 are not held to that width.
        if (e.score >= 0 && e.score <= 999) FUZZ_CHECK(i - line_start == 47);
      }
      line_start = i + 1;
      ++line;
    }
    // line_start equals the size only when the text ends with a line end.
    FUZZ_CHECK(line == 14 && line_start == text.size());
  }
  return 0;
}
