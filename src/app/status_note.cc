/*
 * Picks the note for a load status; the switch has no default, so compilers can warn about an
 * unhandled status, and a value outside the enum gets an empty note.
 */
#include "app/status_note.h"

#include "text/sjis_texts.h"

std::string_view status_note(load_status status,
                             std::string_view not_score_file_note) {
  switch (status) {
    case load_status::ok:
      return {};
    case load_status::cannot_open:
      return texts::cannot_read.sjis;
    case load_status::damaged:
      return texts::bad_content.sjis;
    case load_status::old_version:
      return texts::old_version.sjis;
    case load_status::not_score_file:
      return not_score_file_note;
  }
  return {};
}
