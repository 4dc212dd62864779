/*
 * Maps a load status to its note, one text coming from the caller.
 */
#include "display/status_note.h"

texts::sjis_text status_note(load_status status,
                             const texts::sjis_text& not_score_file_note) {
  switch (status) {
    case load_status::ok:
      return {};
    case load_status::cannot_open:
      return texts::cannot_read;
    case load_status::damaged:
      return texts::bad_content;
    case load_status::old_version:
      return texts::old_version;
    case load_status::not_score_file:
      return not_score_file_note;
  }
  // A value that none of the cases names gets an empty note.
  return {};
}
