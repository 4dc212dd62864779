#ifndef TARVO_PLATFORM_LOCALE_H
#define TARVO_PLATFORM_LOCALE_H

#include <string_view>

#include "text/text_form.h"

namespace platform {

// The form the user's locale wants: the first non-empty of LC_ALL,
// LC_CTYPE and LANG decides, read as stated rather than through
// setlocale(3), so that it holds in the static program and whether or not
// the locale is installed.
text_form text_form_of_environment();

// UTF-8 when the locale's name names that codeset ("C.UTF-8",
// "ja_JP.utf8", "UTF-8", any letter case); Shift-JIS for every other name.
text_form text_form_of_locale(std::string_view name);

}  // namespace platform

#endif
