#include "platform/locale.h"

#include <cstdlib>
#include <string>

namespace platform {

text_form text_form_of_locale(std::string_view name) {
  // The codeset follows the "." and runs to an "@" modifier or the end; a
  // name without a "." may be a codeset alone (LC_CTYPE=UTF-8 on macOS).
  const std::size_t dot = name.find('.');
  const std::size_t start = dot == std::string_view::npos ? 0 : dot + 1;
  std::string codeset(name.substr(start, name.find('@', start) - start));
  for (char& c : codeset)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return codeset == "utf-8" || codeset == "utf8" ? text_form::utf8
                                                 : text_form::sjis;
}

text_form text_form_of_environment() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return text_form_of_locale(value);
  }
  return text_form::sjis;
}

}  // namespace platform
