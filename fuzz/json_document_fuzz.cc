// Any bytes as a score file, and as the path it was read from: the JSON
// documents of the display and of a merge's dry run are ones that a strict
// reader accepts, and end with a line end; the display's, imported into a
// book that holds none of it, gives back every entry of a file shown,
// whatever its bytes (name_bytes, date_bytes).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "json/json_import.h"
#include "json/json_listing.h"
#include "json_check.h"
#include "merge/changes.h"
#include "score/score_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // The first byte picks the games, the second the length of the path that
  // follows it (up to 40 bytes); the rest is the file.
  if (size < 2) return 0;
  const int game = data[0] % 8;
  const std::size_t path_size = std::min<std::size_t>(data[1] % 41, size - 2);
  const std::string_view path(reinterpret_cast<const char*>(data) + 2,
                              path_size);
  const std::size_t skip = 2 + path_size;
  score_book book;
  const load_status status =
      decode_score_book(std::span(data + skip, size - skip), book);
  text_buffer out;
  out.append(json_document_start);
  append_json_file(out, true, path, status, path, book, game);
  append_json_file(out, false, "", load_status::cannot_open, "", book, game);
  out.append(json_document_end);
  FUZZ_CHECK(json_check::accepts(out.view()));
  FUZZ_CHECK(out.view().ends_with("]}\n"));

  score_book empty;
  fill_with_empty(empty);
  if (status == load_status::ok || status == load_status::old_version) {
    out.clear();
    out.append(json_document_start);
    append_json_file(out, true, path, status, path, book, game);
    out.append(json_document_end);
    const import_result r = import_document(out.view(), empty, game);
    FUZZ_CHECK(r.problems.empty());
    for (int g = 0; g < game_count; ++g) {
      const game_table& was = book[g];
      const game_table& is = r.book[g];
      // The same entries, each as often, in the import's order.
      for (const score_entry& e : is) {
        const auto same = [&e](const score_entry& o) {
          return same_entry(o, e);
        };
        FUZZ_CHECK(std::count_if(is.begin(), is.end(), same) ==
                   (game != 0 && game != g + 1
                        ? std::count_if(empty[g].begin(), empty[g].end(), same)
                        : std::count_if(was.begin(), was.end(), same)));
      }
    }
  }

  out.clear();
  out.append(json_document_start);
  // The book merged into an empty target, and the target's entries all
  // dropped for an empty result.
  const score_book* books[] = {&empty, &book};
  const std::string paths[] = {std::string(path), "b"};
  const std::vector<ranking_change> entered = ranking_changes(empty, book);
  const std::vector<ranking_change> dropped = ranking_changes(book, empty);
  append_json_merged(out, path, book, game, {entered, books, paths});
  out.append(json_sources_start);
  append_json_missing_target(out, path);
  append_json_source(out, false, path, status, path);
  append_json_source(out, false, "", load_status::cannot_open, path);
  out.append("\n]");
  append_json_written(out, true, false, path);
  out.append("}\n");
  FUZZ_CHECK(json_check::accepts(out.view()));

  out.clear();
  out.append(json_document_start);
  append_json_merged(out, path, empty, game, {dropped, books, paths});
  out.append(json_sources_start);
  append_json_missing_target(out, path);
  out.append(json_document_end);
  FUZZ_CHECK(json_check::accepts(out.view()));
  return 0;
}
