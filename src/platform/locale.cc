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

namespace {

// "ja" of "ja_JP.UTF-8@x".
std::string_view language_part(std::string_view name) {
  return name.substr(0, name.find_first_of("_.@"));
}

bool is_c_locale(std::string_view name) {
  return name == "C" || name == "POSIX";
}

std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace

language message_language(const message_variables& variables) {
  std::string_view locale = "C";
  for (const std::string_view value :
       {variables.lc_all, variables.lc_messages, variables.lang}) {
    if (!value.empty()) {
      locale = value;
      break;
    }
  }
  if (is_c_locale(locale)) return language::english;
  if (variables.language_list.empty())
    return language_part(locale) == "ja" ? language::japanese
                                         : language::english;
  std::string_view list = variables.language_list;
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    const std::string_view entry = list.substr(0, colon);
    list = colon == std::string_view::npos ? std::string_view()
                                           : list.substr(colon + 1);
    if (is_c_locale(entry) || language_part(entry) == "en")
      return language::english;
    if (language_part(entry) == "ja") return language::japanese;
  }
  return language::english;
}

language message_language_of_environment() {
  return message_language({variable("LC_ALL"), variable("LC_MESSAGES"),
                           variable("LANG"), variable("LANGUAGE")});
}

}  // namespace platform
