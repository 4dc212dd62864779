// What the command line asks of a run besides its kind (run/run_kind.h):
// the merge's filters, the game, the files and the other options' values.
#ifndef TARVO_RUN_RUN_SETTINGS_H
#define TARVO_RUN_RUN_SETTINGS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::size_t max_files = 32;

struct run_settings {
  std::uint16_t mode_flags = 0;  // merge/merge.h; 0 without -m
  int game = 0;                  // 0: all seven; 1-7: that game only
  bool json = false;             // the display as a JSON document
  int wait_seconds = 60;         // --wait: how long a write waits for a lock
  bool import = false;           // --import DOC: the rankings from data
  std::string import_path;       // DOC, "-" for standard input
  bool edit = false;             // --edit: the rankings in the user's editor
  bool changes =
      false;  // --changes: list what the merge, import or edit changes
  // -q: no lines from a merge, an import or an edit that did all it was
  // asked.
  bool quiet = false;
  // Paths as typed, in command-line order, at most max_files; the first is
  // the merge target.
  std::vector<std::string> files;
  // Distinct paths beyond max_files, not taken, and the first of them.
  std::size_t left_out = 0;
  std::string first_left_out;
};

#endif
