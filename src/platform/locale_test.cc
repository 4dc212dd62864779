/*
 * Pins how locale names and environment variables turn into a text form and a message language.
 * text_form_of_locale and message_language are fed tables directly, while locale_of_environment is
 * reached through setenv and unsetenv, as it reads the process's own environment. The tests that
 * change variables share that environment, so they set what they depend on and unset it
 * afterwards.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Locale, TheCodesetOfTheName) {
  // The codeset must match whole: "de_DE.Utf-8@euro" is cut to "Utf-8" and lowered to "utf-8",
  // while "xx.utf8x" leaves "utf8x" and gets Shift-JIS.
  const std::pair<const char*, text_form> cases[] = {
      {"C.UTF-8", text_form::utf8},     {"ja_JP.UTF-8", text_form::utf8},
      {"en_US.utf8", text_form::utf8},  {"de_DE.Utf-8@euro", text_form::utf8},
      {"UTF-8", text_form::utf8},       {"C", text_form::sjis},
      {"POSIX", text_form::sjis},       {"ja_JP.SJIS", text_form::sjis},
      {"ja_JP.eucJP", text_form::sjis}, {"en_US", text_form::sjis},
      {"C.UTF-16", text_form::sjis},    {"xx.utf8x", text_form::sjis},
  };
  for (const auto& [name, form] : cases)
    EXPECT_EQ(platform::text_form_of_locale(name), form) << name;
}

TEST(Locale, TheFirstNonEmptyVariableDecides) {
  struct env_case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    text_form form;
  };
  // A null is unset and "" is set but empty; both pass the choice on. In the fourth row the empty
  // LC_ALL yields to LC_CTYPE, whose C.UTF-8 wins before LANG's C is looked at.
  const env_case cases[] = {
      {nullptr, nullptr, nullptr, text_form::sjis},
      {nullptr, nullptr, "ja_JP.UTF-8", text_form::utf8},
      {"C", nullptr, "ja_JP.UTF-8", text_form::sjis},
      {"", "C.UTF-8", "C", text_form::utf8},
      {"", "", "C.utf8", text_form::utf8},
      {nullptr, "ja_JP.SJIS", "C.UTF-8", text_form::sjis},
  };
  // setenv takes no null, so a null removes the variable, and with it what the row before left.
  const auto set = [](const char* name, const char* value) {
    if (value == nullptr)
      unsetenv(name);
    else
      setenv(name, value, 1);
  };
  for (const env_case& c : cases) {
    set("LC_ALL", c.lc_all);
    set("LC_CTYPE", c.lc_ctype);
    set("LANG", c.lang);
    EXPECT_EQ(platform::locale_of_environment().form, c.form)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-")
        << " " << (c.lang ? c.lang : "-");
  }
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  unsetenv("LANG");
}

// As GNU gettext chooses: the first non-empty of LC_ALL, LC_MESSAGES and
// LANG, then LANGUAGE over it but for the C locale.
TEST(Locale, TheLanguageOfTheMessages) {
  struct language_case {
    platform::message_variables
        variables;  // LC_ALL, LC_MESSAGES, LANG, LANGUAGE
    language expected;
  };
  constexpr language en = language::english;
  constexpr language ja = language::japanese;
  // The language part is compared whole, so "jam" is not "ja". Only an exact C or POSIX shuts
  // LANGUAGE out: with "ja" in it, C.UTF-8 gives Japanese and C English. Empty entries, as in
  // "::ja", are passed over.
  const language_case cases[] = {
      {{"", "", "", ""}, en},
      {{"", "", "ja_JP.UTF-8", ""}, ja},
      {{"", "", "ja_JP.eucJP", ""}, ja},
      {{"", "", "ja_JP.SJIS", ""}, ja},
      {{"", "", "ja", ""}, ja},
      {{"", "", "ja_JP@x", ""}, ja},
      {{"", "", "jam_JM.UTF-8", ""}, en},
      {{"", "", "en_US.UTF-8", ""}, en},
      {{"C", "", "ja_JP.UTF-8", ""}, en},
      {{"", "POSIX", "ja_JP.UTF-8", ""}, en},
      {{"", "ja_JP.UTF-8", "C", ""}, ja},
      {{"ja_JP.UTF-8", "en_US.UTF-8", "", ""}, ja},
      {{"", "", "C.UTF-8", ""}, en},
      // LANGUAGE, where the locale is not C.
      {{"", "", "en_US.UTF-8", "ja"}, ja},
      {{"", "", "ja_JP.UTF-8", "en"}, en},
      {{"", "", "ja_JP.UTF-8", "en_GB:ja"}, en},
      {{"", "", "en_US.UTF-8", "fr:de:ja_JP"}, ja},
      {{"", "", "ja_JP.UTF-8", "fr"}, en},
      {{"", "", "ja_JP.UTF-8", "C:ja"}, en},
      {{"", "", "en_US.UTF-8", "::ja"}, ja},
      {{"", "", "C.UTF-8", "ja"}, ja},
      {{"", "", "C", "ja"}, en},
      {{"", "", "", "ja"}, en},
      {{"POSIX", "", "", "ja"}, en},
  };
  for (const language_case& c : cases)
    EXPECT_EQ(platform::message_language(c.variables), c.expected)
        << c.variables.lc_all << "|" << c.variables.lc_messages << "|"
        << c.variables.lang << "|" << c.variables.language_list;
}

TEST(Locale, TheLanguageComesFromTheEnvironment) {
  setenv("LANG", "ja_JP.UTF-8", 1);
  setenv("LANGUAGE", "en", 1);
  // Set but empty, it leaves the choice to LANG.
  setenv("LC_MESSAGES", "", 1);
  unsetenv("LC_ALL");
  EXPECT_EQ(platform::locale_of_environment().lang, language::english);
  unsetenv("LANGUAGE");
  EXPECT_EQ(platform::locale_of_environment().lang, language::japanese);
  // LC_ALL goes before LANG, which still says Japanese.
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(platform::locale_of_environment().lang, language::english);
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
}

}  // namespace
