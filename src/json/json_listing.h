// The rankings of a score file as JSON, for scripts and other programs.
#ifndef TARVO_JSON_JSON_LISTING_H
#define TARVO_JSON_JSON_LISTING_H

#include <span>
#include <string>
#include <string_view>

#include "merge/changes.h"
#include "score/load_status.h"
#include "score/score_entry.h"
#include "text/text_buffer.h"

// The document of the display is {"files": [FILE, ...]} and a line end; that
// of a merge's dry run {"files": [MERGED], "sources": [SOURCE, ...]}, its
// "files" empty when the target was refused. docs/tarvo.schema.json
// describes both.
inline constexpr std::string_view json_document_start = "{\"files\": [";
inline constexpr std::string_view json_sources_start = "\n],\n \"sources\": [";
inline constexpr std::string_view json_document_end = "\n]}\n";

// Appends one FILE of the document, after a comma unless it is the first:
//   {"path": "...", "status": "ok", "games": [...]}
// The path is as given, read as UTF-8; the status is ok, old_version,
// damaged, not_score_file or cannot_open, and a cannot_open or damaged
// one has "error", the `reason`, after it; "games" (see append_json_games) is
// empty unless the file is shown (ok or old_version).
void append_json_file(text_buffer& out, bool first, std::string_view path,
                      load_status status, std::string_view reason,
                      const score_book& book, int game);

// As append_json_file, with the status given by name and the games shown
// whatever it is: the text an edit starts from, which holds what could be
// read of a damaged file, and empty rankings for a missing one.
void append_json_file_shown(text_buffer& out, bool first, std::string_view path,
                            std::string_view status, const score_book& book,
                            int game);

// Appends the value of a file's "games": an array of every game, or only
// game `game` (1-7) when it is not 0, each with its title and its ten
// entries as the listing shows them:
//   {"game": 1, "title": "...", "ranking": [{"rank": 1, "name": "...",
//    "score": 702, "seconds": 1653, "time": "00:27:33", "date": "...",
//    "date_iso": "2020-11-27"}, ...]}
// "date_iso" is null unless the date is exactly 'YY/MM/DD and a real day
// (see iso_date.h). A name or date whose stored bytes the import would not
// write again from its text (imports_as_stored) has them after it in hex,
// "name_bytes": "fa4aed40", "date_bytes": "...". An entry that is the empty
// entry up to the terminators of its fields ends with "vacant": true; no
// other has the key.
void append_json_games(text_buffer& out, const score_book& book, int game);

// Where a merge's entries came from: the changes from the target to the
// result (ranking_changes), and the files merged, the target first, by
// their books (null for one left out) and their paths as given.
struct merged_origins {
  std::span<const ranking_change> changes;
  std::span<const score_book* const> books;
  std::span<const std::string> paths;
};

// Appends MERGED, the only FILE of a merge's document: the target's path,
// the status "merged" and the merged games, each entry that is no empty
// slot with "source", the path of the first file that holds it, and "new",
// true when the target did not, after its other members; after each
// game's "ranking" its "dropped", the target's entries that leave it, each
// with the rank it had.
void append_json_merged(text_buffer& out, std::string_view path,
                        const score_book& book, int game,
                        const merged_origins& origins);

// Appends what a merge that writes adds after the sources:
//   , "written": true, "changed": true
// and "error", when not empty.
void append_json_written(text_buffer& out, bool written, bool changed,
                         std::string_view error);

// Appends one SOURCE, after a comma unless it is the first:
//   {"path": "...", "status": "ok"}
// with the statuses and "error" of a FILE.
void append_json_source(text_buffer& out, bool first, std::string_view path,
                        load_status status, std::string_view reason);

// Appends the first SOURCE for a target that does not exist:
//   {"path": "...", "status": "missing"}
void append_json_missing_target(text_buffer& out, std::string_view path);

#endif
