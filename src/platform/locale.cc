#include "platform/locale.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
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

namespace {

// The variables of the locale, read in one pass over the environment, as
// getenv(3) would find them (the first of a name).
struct locale_variables {
  std::string_view lc_all, lc_ctype, lc_messages, lang, language_list;
  bool seen[5] = {};
};

locale_variables read_locale_variables() {
  locale_variables v;
  std::string_view* const slots[] = {&v.lc_all, &v.lc_ctype, &v.lc_messages,
                                     &v.lang, &v.language_list};
  constexpr std::string_view names[] = {
      "LC_ALL=", "LC_CTYPE=", "LC_MESSAGES=", "LANG=", "LANGUAGE="};
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const char* entry = *e;
    // LC_... and LANG...: most variables are neither, and none is measured.
    if (entry[0] != 'L' || (entry[1] != 'C' && entry[1] != 'A')) continue;
    for (std::size_t i = 0; i < std::size(names); ++i) {
      if (v.seen[i] ||
          std::strncmp(entry, names[i].data(), names[i].size()) != 0)
        continue;
      v.seen[i] = true;
      *slots[i] = entry + names[i].size();
    }
  }
  return v;
}

text_form form_of(const locale_variables& v) {
  for (const std::string_view value : {v.lc_all, v.lc_ctype, v.lang})
    if (!value.empty()) return text_form_of_locale(value);
  return text_form::sjis;
}

// "ja" of "ja_JP.UTF-8@x".
std::string_view language_part(std::string_view name) {
  return name.substr(0, name.find_first_of("_.@"));
}

bool is_c_locale(std::string_view name) {
  return name == "C" || name == "POSIX";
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

locale_choice locale_of_environment() {
  const locale_variables v = read_locale_variables();
  return {form_of(v),
          message_language({v.lc_all, v.lc_messages, v.lang, v.language_list})};
}

}  // namespace platform
