#ifndef TARVO_PLATFORM_LOCALE_H
#define TARVO_PLATFORM_LOCALE_H

#include <string_view>

#include "text/language.h"
#include "text/text_form.h"

namespace platform {

// UTF-8 when the locale's name names that codeset ("C.UTF-8",
// "ja_JP.utf8", "UTF-8", any letter case); Shift-JIS for every other name.
text_form text_form_of_locale(std::string_view name);

// The variables that choose the language of the messages; an unset one is
// empty.
struct message_variables {
  std::string_view lc_all;
  std::string_view lc_messages;
  std::string_view lang;
  std::string_view language_list;  // LANGUAGE
};

// As GNU gettext chooses: the first non-empty of LC_ALL, LC_MESSAGES and
// LANG is the locale (C when none is). In the C or POSIX locale the
// messages are English, whatever LANGUAGE says. Otherwise a non-empty
// LANGUAGE, a list of languages parted by ":", decides: the first entry in
// a language tarvo speaks (ja, en; an entry of C or POSIX ends the list in
// English) wins, and English where there is none. Without LANGUAGE, the
// locale's language part (before "_", "." or "@") decides: "ja" is
// Japanese, anything else English.
language message_language(const message_variables& variables);

// What start-up asks, from one pass over the environment: the form the
// user's locale wants, where the first non-empty of LC_ALL, LC_CTYPE and
// LANG decides, read as stated rather than through setlocale(3), so that it
// holds in the static program and whether or not the locale is installed;
// and the language of the messages (message_language).
struct locale_choice {
  text_form form;
  language lang;
};
locale_choice locale_of_environment();

}  // namespace platform

#endif
