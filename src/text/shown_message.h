// A message in UTF-8 (one that quotes a document, say) in the form of the
// run: as it is for a UTF-8 terminal, in CP932 otherwise.
#ifndef TARVO_TEXT_SHOWN_MESSAGE_H
#define TARVO_TEXT_SHOWN_MESSAGE_H

#include <string_view>

#include "text/text_buffer.h"
#include "text/text_form.h"

// Appends the message; control characters, bytes that are no part of
// UTF-8 and, in CP932, characters it cannot hold are shown as "?".
void append_shown_message(text_buffer& out, std::string_view utf8,
                          text_form form);

// Appends UTF-8 text in CP932: "?" for bytes that are no part of UTF-8, for
// characters CP932 cannot hold and, where `hide_controls`, for control
// characters.
void append_cp932_of_utf8(text_buffer& out, std::string_view utf8,
                          bool hide_controls);

#endif
