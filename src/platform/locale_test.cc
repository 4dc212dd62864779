#include "platform/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Locale, TheCodesetOfTheName) {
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
  const env_case cases[] = {
      {nullptr, nullptr, nullptr, text_form::sjis},
      {nullptr, nullptr, "ja_JP.UTF-8", text_form::utf8},
      {"C", nullptr, "ja_JP.UTF-8", text_form::sjis},
      {"", "C.UTF-8", "C", text_form::utf8},
      {"", "", "C.utf8", text_form::utf8},
      {nullptr, "ja_JP.SJIS", "C.UTF-8", text_form::sjis},
  };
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
    EXPECT_EQ(platform::text_form_of_environment(), c.form)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-")
        << " " << (c.lang ? c.lang : "-");
  }
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  unsetenv("LANG");
}

}  // namespace
