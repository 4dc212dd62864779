#ifndef TARVO_OUTPUT_NOTES_H
#define TARVO_OUTPUT_NOTES_H

#include <string>

#include "output/console.h"
#include "platform/score_target.h"
#include "score/score_codec.h"
#include "score/score_file.h"

// A note: a line of tarvo's own on standard error, about the run,
// "tarvo: WHAT", or about a file, "tarvo: PATH: WHAT", the path as given,
// made safe. Every one begins here.

// Puts "tarvo: " in `err`: the start of a note that goes on in its own way.
console& note_start(console& err);

// Puts the note in `err`, its line end too, for the caller to write out.
console& put_note(console& err, const message& what);
console& put_note(console& err, const std::string& path, const message& what);

// The notes below are written out at once. What standard output holds is
// written out and flushed first, so that a note comes after what was said
// of the file there, on a terminal and in one file alike.

// Why the system failed on the file: its text for the errno value, in the
// console's language. The path is shown as given, made safe.
void note_failure(console& out, console& err, const std::string& path,
                  int error);

// One of the program's messages about the file; the path as given, made
// safe.
void note_about(console& out, console& err, const std::string& path,
                const message& text);

// That the wait of `wait_seconds` (--wait) for the file's lock was given
// up, or with 0 that it was not waited for.
message lock_wait_over(int wait_seconds);

// That a run waits for the file's lock, and who holds it where that can be
// told: the process and its user's name, or uid.
void note_waiting(console& out, console& err, const std::string& path,
                  const platform::lock_holder& holder);

// What a damaged file lost (read_loss), and what the run did with it: a
// display shows none of it, and tells how to see what was read; a merge
// merges what was read. A note says it in the user's language, a JSON
// document in English (message_text); the command is one that shows on a
// terminal in `form` (a JSON document's, as the C locale's: Shift-JIS).
message loss_reason(const std::string& path, const read_extent& extent,
                    bool merged, text_form form = text_form::sjis);

// Why a file was not read, or was read only in part: the system's reason,
// or what a damaged file lost and what the run did with it (loss_reason,
// `merged` as there); empty for a file read whole, of an older layout or
// not a score file, which its line tells. The one text of both the note
// (in the form of its terminal) and a JSON document's "reason"
// (message_text, as in the C locale).
message read_reason(const std::string& path, const file_read& read, bool merged,
                    text_form form = text_form::sjis);

// Tells read_reason about the file on `err`, where there is one.
void note_read(console& out, console& err, const std::string& path,
               const file_read& read, bool merged);

// Where the bytes of a damaged target were kept; both paths as given.
void note_copy_kept(console& out, console& err, const std::string& path,
                    const std::string& copy);

#endif
