// The system's text for an errno value, in the language of the messages:
// strerror(3)'s English, or the same words glibc's Japanese catalog gives
// in a Japanese locale, from the table built into the program
// (tools/make_strerror_table), since the static program loads no catalog.
#ifndef TARVO_TEXT_SYSTEM_ERROR_H
#define TARVO_TEXT_SYSTEM_ERROR_H

#include <string_view>

#include "text/language.h"

// Every errno value the C library knows has its Japanese text.
std::string_view system_error_text(int error, language lang);

#endif
