/*
 * Prints one line per ranking change: a sign, the game's digit, the entry, and the path it came
 * from if there is one. Each path is converted at its first use and kept in `shown`, by source
 * index, for later changes.
 */
#include "app/change_lines.h"

#include <vector>

#include "app/normalize_path.h"
#include "ranking/game_table_listing.h"

void print_changes(console& out, std::span<const ranking_change> changes,
                   std::span<const std::string> paths) {
  if (changes.empty()) {
    out.put(texts::no_changes).put("\n");
    return;
  }
  // Each source is shown as the runs show its path, once.
  std::vector<std::string> shown(paths.size());
  text_buffer scratch;
  for (const ranking_change& c : changes) {
    // An entry that enters game 3 starts with "+ 3"; a single digit is enough for seven games.
    const char head[] = {c.enters ? '+' : '-', ' ',
                         static_cast<char>('0' + c.game), '\0'};
    out.put(std::string_view(head, 3));
    if (out.names() == nullptr)
      append_entry_line(out.text, c.place, c.entry);
    else
      append_entry_line(out.text, c.place, c.entry, *out.names());
    // The entry line ends with its line end; the source comes before it.
    out.text.commit(out.text.view().data() + out.text.size() - 1);
    // A source outside `paths`, such as a negative one, prints no path.
    if (c.source >= 0 && static_cast<std::size_t>(c.source) < paths.size()) {
      std::string& path = shown[static_cast<std::size_t>(c.source)];
      // Empty means not converted yet.
      if (path.empty()) {
        scratch.clear();
        append_shown_path(scratch, paths[static_cast<std::size_t>(c.source)],
                          out.form());
        path = scratch.view();
      }
      out.put("  ").put(path);
    }
    out.put("\n");
    out.flush();
  }
}
