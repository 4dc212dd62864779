#include "merge/change_lines.h"

#include <algorithm>
#include <vector>

#include "display/game_table_listing.h"
#include "text/shown_path.h"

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
    char* head = out.text.room(3);
    head[0] = c.enters ? '+' : '-';
    head[1] = ' ';
    head[2] = static_cast<char>('0' + c.game);
    out.text.commit(head + 3);
    if (out.names() == nullptr)
      append_entry_line(out.text, c.place, c.entry);
    else
      append_entry_line(out.text, c.place, c.entry, *out.names());
    // The entry line ends with its line end; the source comes before it.
    out.text.commit(out.text.view().data() + out.text.size() - 1);
    if (c.source >= 0 && static_cast<std::size_t>(c.source) < paths.size()) {
      std::string& path = shown[static_cast<std::size_t>(c.source)];
      if (path.empty()) {
        scratch.clear();
        append_shown_path(scratch, paths[static_cast<std::size_t>(c.source)],
                          out.form());
        path = scratch.view();
      }
      // "  PATH\n", written at once: a change list is mostly these.
      char* at = out.text.room(path.size() + 3);
      at[0] = ' ';
      at[1] = ' ';
      std::copy(path.begin(), path.end(), at + 2);
      at[path.size() + 2] = '\n';
      out.text.commit(at + path.size() + 3);
    } else {
      out.text.push_back('\n');
    }
    out.flush();
  }
}
