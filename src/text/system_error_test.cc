#include "text/system_error.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "text/cp932_encode.h"
#include "text/utf8.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#endif
#endif

namespace {

// glibc keeps what it loads of a locale and a catalog for the process,
// which LeakSanitizer would take for leaks.
void keep_glibc_memory(bool keep) {
#if defined(__SANITIZE_ADDRESS__)
  keep ? __lsan_disable() : __lsan_enable();
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  keep ? __lsan_disable() : __lsan_enable();
#endif
#endif
  (void)keep;
}

// A ja_JP.UTF-8 locale made with localedef in a directory of its own, for
// glibc to print its Japanese texts without the locale installed.
class JapaneseLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/share/i18n/locales/ja_JP", R_OK) != 0 ||
        access("/usr/share/locale/ja/LC_MESSAGES/libc.mo", R_OK) != 0)
      GTEST_SKIP() << "needs the locales and libc-l10n packages";
    char dir[] = "/tmp/tarvo-locale-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    const std::string command =
        "localedef -i ja_JP -f UTF-8 " + dir_ + "/ja_JP.UTF-8 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    setenv("LOCPATH", dir_.c_str(), 1);
    unsetenv("LANGUAGE");  // gettext would prefer it to the locale
    keep_glibc_memory(true);
    kept_ = true;
    locale_ = newlocale(LC_ALL_MASK, "ja_JP.UTF-8", nullptr);
    ASSERT_NE(locale_, nullptr) << std::strerror(errno);
  }
  void TearDown() override {
    if (locale_ != nullptr) freelocale(locale_);
    if (kept_) keep_glibc_memory(false);
    unsetenv("LOCPATH");
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  std::string dir_;
  locale_t locale_ = nullptr;
  bool kept_ = false;
};

// Every errno the C library knows, so every one tarvo can report: the
// program's Japanese is glibc's, byte for byte, and its English
// strerror's.
TEST_F(JapaneseLocale, EveryErrnoAsGlibcPrintsIt) {
  int known = 0;
  for (int e = 1; e < 4096; ++e) {
    if (strerrorname_np(e) == nullptr) continue;
    ++known;
    EXPECT_EQ(system_error_text(e, language::japanese), strerror_l(e, locale_))
        << strerrorname_np(e);
    EXPECT_EQ(system_error_text(e, language::english), std::strerror(e));
  }
  EXPECT_GT(known, 100);
  EXPECT_EQ(system_error_text(ENOENT, language::japanese),
            "そのようなファイルやディレクトリはありません");
}

// A Shift-JIS locale shows each whole.
TEST(SystemError, EveryTextIsHeldByCp932) {
  for (int e = 1; e < 4096; ++e) {
    if (strerrorname_np(e) == nullptr) continue;
    const std::string_view t = system_error_text(e, language::japanese);
    for (std::size_t i = 0; i < t.size();) {
      const std::size_t n = utf8_sequence_length(t.substr(i));
      ASSERT_NE(n, 0u) << t;
      char out[cp932::max_encoded];
      EXPECT_NE(cp932::encode(utf8_decode(t.substr(i), n), out), 0u) << t;
      i += n;
    }
  }
}

}  // namespace
