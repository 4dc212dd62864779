// The rankings of a score file as JSON, for scripts and other programs.
#ifndef TARVO_RANKING_JSON_LISTING_H
#define TARVO_RANKING_JSON_LISTING_H

#include <string_view>

#include "score/load_status.h"
#include "score/score_entry.h"
#include "text/text_buffer.h"

// The document is {"files": [FILE, ...]} and a line end.
inline constexpr std::string_view json_document_start = "{\"files\": [";
inline constexpr std::string_view json_document_end = "\n]}\n";

// Appends one FILE of the document, after a comma unless it is the first:
//   {"path": "...", "status": "ok", "games": [...]}
// The path is as given, read as UTF-8; the status is ok, old_version,
// damaged, not_score_file or cannot_open; "games" (see append_json_games)
// is empty unless the file is shown (ok or old_version).
void append_json_file(text_buffer& out, bool first, std::string_view path,
                      load_status status, const score_book& book, int game);

// As append_json_file, with the status given by name and the games shown
// whatever it is: the text an edit starts from, which holds what could be
// read of a damaged file, and empty rankings for a missing one.
void append_json_file_shown(text_buffer& out, bool first,
                            std::string_view path, std::string_view status,
                            const score_book& book, int game);

// Appends the value of a file's "games": an array of every game, or only
// game `game` (1-7) when it is not 0, each with its title and its ten
// entries as the listing shows them:
//   {"game": 1, "title": "...", "ranking": [{"rank": 1, "name": "...",
//    "score": 702, "seconds": 1653, "time": "00:27:33", "date": "..."},
//    ...]}
void append_json_games(text_buffer& out, const score_book& book, int game);

#endif
