/*
 * Finds, beside a path, a score file whose name looks like the one the user meant, and prints a
 * note about it. The directory listing is filtered by name through one_slip_apart; the files found
 * are then narrowed by size and by the run's own list, and the nearest is kept. No file is opened:
 * name and size decide.
 */
#include "target/slip_neighbour.h"

#include <algorithm>
#include <vector>

#include "output/notes.h"
#include "score/record.h"
#include "score/score_codec.h"
#include "text/edit_distance.h"

namespace {

constexpr std::size_t most_edits = 2;
constexpr std::int64_t game_bytes = rank_count * record_size;

}  // namespace

bool score_file_sized(std::int64_t size) {
  // A game takes 10 * 32 = 320 bytes, so the sizes are 320, 640 and so on up to 2240.
  return size > 0 && size <= static_cast<std::int64_t>(score_file_size) &&
         size % game_bytes == 0;
}

namespace {

std::size_t stem_size(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  // A name such as ".scr" has no stem before its dot and counts whole, as 4.
  return dot == std::string_view::npos || dot == 0 ? name.size() : dot;
}

}  // namespace

bool one_slip_apart(std::string_view name, std::string_view other) {
  const std::size_t distance = edit_distance(name, other, most_edits);
  // Distance 0 is the name itself. "score.scr" and "scores.scr" pass with 2 * 1 <= 5; "t.scr" and
  // "a.scr" fail with 2 * 1 > 1.
  return distance > 0 && distance <= most_edits &&
         2 * distance <= std::min(stem_size(name), stem_size(other));
}

namespace {

std::string_view without_dot_slash(std::string_view path) {
  while (path.starts_with("./")) path.remove_prefix(2);
  return path;
}

}  // namespace

std::string slip_neighbour(platform::disk& disk, const std::string& path,
                           std::span<const std::string> listed) {
  const std::size_t slash = path.rfind('/');
  const std::string part =
      slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string_view name = std::string_view(path).substr(part.size());
  if (name.empty()) return "";
  // "sub/" is listed as "sub", but "/" stays as it is, since cutting its slash would leave
  // nothing.
  const std::string dir = part.empty()       ? "."
                          : part.size() == 1 ? part
                                             : part.substr(0, part.size() - 1);
  std::vector<platform::directory_file> found;
  if (disk.regular_files(
          dir,
          [name](std::string_view other) {
            return one_slip_apart(name, other);
          },
          found) != 0)
    return "";
  const auto named = [&part, listed](const std::string& name) {
    const std::string there = part + name;
    return std::any_of(
        listed.begin(), listed.end(), [&there](const std::string& file) {
          return without_dot_slash(file) == without_dot_slash(there);
        });
  };
  const platform::directory_file* nearest = nullptr;
  // One more than a listed file's distance can be, so the first candidate sets `nearest` before a
  // tie looks at its name.
  std::size_t least = most_edits + 1;
  for (const platform::directory_file& file : found) {
    if (!score_file_sized(file.size) || named(file.name)) continue;
    const std::size_t distance = edit_distance(name, file.name, most_edits);
    if (distance < least || (distance == least && file.name < nearest->name)) {
      // Points into `found`, which must not change from here on.
      nearest = &file;
      least = distance;
    }
  }
  return nearest == nullptr ? "" : part + nearest->name;
}

void note_slip_neighbour(run& r, const std::string& path) {
  const std::string neighbour = slip_neighbour(r.disk, path, r.settings.files);
  if (neighbour.empty()) return;
  r.out.write_through();
  // TRANSLATORS: a merge or an import created {path}; a score file whose
  // name is a key or two away is beside it.
  put_note(r.err, tr("{path} is new; did you mean {neighbour}?")
                      .with_path("path", path)
                      .with_path("neighbour", neighbour))
      .write_out();
}
