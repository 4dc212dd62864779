#ifndef TARVO_RANKING_SHOWN_TEXT_H
#define TARVO_RANKING_SHOWN_TEXT_H

#include <string_view>

#include "ranking/text_buffer.h"

// Appends bytes that came from a file or a file name, each control byte
// (0x00-0x1F, 0x7F) as "?", so that no such text can drive the terminal.
// Shift-JIS text holds no such byte, so real names show unchanged.
void append_shown(text_buffer& out, std::string_view bytes);

#endif
