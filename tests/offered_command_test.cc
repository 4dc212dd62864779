// The commands tarvo prints for the user to run, pasted as printed into sh,
// bash and zsh (those found): each reaches the very file it names, through
// the shell and then through tarvo's own expansion, and shows on a
// terminal as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "run_tarvo.h"
#include "text/shell_word.h"
#include "text/shown_path.h"

namespace {

using strings = std::vector<std::string>;

strings shells() {
  strings found;
  for (const char* name : {"sh", "bash", "zsh"})
    for (const char* dir : {"/bin/", "/usr/bin/"})
      if (const std::string path = dir + std::string(name);
          access(path.c_str(), X_OK) == 0) {
        found.push_back(path);
        break;
      }
  return found;
}

struct locale_case {
  const char* lc_all;
  text_form form;
};
constexpr locale_case locales[] = {{"C", text_form::sjis},
                                   {"C.UTF-8", text_form::utf8}};

// The command run by the shell in `cwd`, "tarvo" being the program built.
run_result run_in_shell(const std::string& shell, const std::string& cwd,
                        const std::string& command, const environment& env) {
  return run_tarvo(
      cwd, {}, {shell, "-c", "T=$0; tarvo() { \"$T\" \"$@\"; }; " + command},
      "", env);
}

// What stands in the text between `before` and the next `end`.
std::string between(const std::string& text, const std::string& before,
                    const std::string& end) {
  const std::size_t at = text.find(before);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no \"" << before << "\" in: " << text;
    return "";
  }
  const std::size_t from = at + before.size();
  return text.substr(from, text.find(end, from) - from);
}

bool shows_as_is(const std::string& text, text_form form) {
  text_buffer shown;
  append_safe_path(shown, text, form);
  return shown.view() == text;
}

// Wildcards, beside files a pattern would reach (a.scr and b); what the
// shells read; a name like an option; bytes a terminal must not receive.
const strings names = {
    "[ab].scr",    "*",          "?",           "[!a]*",        "a  b.scr",
    "it's.scr",    "say \"hi\"", "-d.scr",      "=e.scr",       "!x%y $z.scr",
    "ctl\x01.scr", "lf\nin",     "caf\xe9.scr", "\x83\x5c.scr", "テ[1].scr",
};

std::string damaged_bytes() {
  std::string bytes = score_file_bytes_of(sample_book("target"));
  bytes[40 * 32 + 5] = static_cast<char>(bytes[40 * 32 + 5] ^ 0x55);
  return bytes;
}

TEST(OfferedCommand, TheDryRunOfADamagedFileReadsThatFile) {
  const std::string damaged = damaged_bytes();
  for (const auto& [lc_all, form] : locales)
    for (const std::string& name : names) {
      SCOPED_TRACE(std::string(lc_all) + " [" + name + "]");
      const environment env = {{"LC_ALL", lc_all}};
      scratch_dir dir;
      dir.write("a.scr", score_file_bytes_of(sample_book("other")));
      dir.write("b", score_file_bytes_of(sample_book("other")));
      dir.write(name, damaged);
      const run_result r =
          run_tarvo(dir.path(), {"--literal", "--", name}, {}, "", env);
      EXPECT_EQ(r.status, 1);
      const std::string command =
          between(r.err, "not shown: ", " shows what can be read\n");
      EXPECT_TRUE(command.starts_with("tarvo ")) << command;
      EXPECT_TRUE(shows_as_is(command, form)) << command;
      for (const std::string& shell : shells()) {
        const run_result shown = run_in_shell(shell, dir.path(), command, env);
        EXPECT_EQ(shown.status, 3) << shell << ": " << command << "\n"
                                   << shown.err;
        EXPECT_NE(shown.out.find("target0"), std::string::npos) << shell;
        EXPECT_EQ(shown.out.find("other0"), std::string::npos) << shell;
      }
    }
}

// The kept edit of a file that does not exist yet creates that name, and
// the edit kept in a directory whose name holds a wildcard is read.
TEST(OfferedCommand, TheImportOfAKeptEditCreatesThatName) {
  for (const auto& [lc_all, form] : locales)
    for (const std::string& name : names) {
      SCOPED_TRACE(std::string(lc_all) + " [" + name + "]");
      scratch_dir dir;
      scratch_dir tmp;
      const std::string kept_dir = tmp.file("kept [1]");
      ASSERT_EQ(mkdir(kept_dir.c_str(), 0700), 0);
      tmp.write("wrong.sh",
                "#!/bin/sh\nsed -i '0,/\"score\": 0,/s//\"score\": 5x,/; "
                "0,/, \"vacant\": true/s///' \"$1\"\n");
      ASSERT_EQ(chmod(tmp.file("wrong.sh").c_str(), 0755), 0);
      const std::string other = score_file_bytes_of(sample_book("other"));
      dir.write("a.scr", other);
      dir.write("b", other);
      const environment env = {{"LC_ALL", lc_all},
                               {"TMPDIR", kept_dir},
                               {"EDITOR", tmp.file("wrong.sh")},
                               {"VISUAL", ""}};
      const run_result r = run_tarvo(
          dir.path(), {"--literal", "--edit", "--", name}, {}, "", env);
      EXPECT_EQ(r.status, 1) << r.err;
      const std::string kept = between(r.err, "your edit is kept in ", "\n");
      ASSERT_TRUE(kept.starts_with(kept_dir + "/")) << kept;
      const std::string kept_name =
          "kept [1]/" + kept.substr(kept_dir.size() + 1);
      const std::string command =
          between(r.err, "this replaces the games it lists: ", "\n");
      EXPECT_TRUE(command.starts_with("tarvo --literal --import ")) << command;
      EXPECT_TRUE(shows_as_is(command, form)) << command;
      std::string text = tmp.read(kept_name);
      ASSERT_NE(text.find("5x"), std::string::npos);
      text.replace(text.find("5x"), 2, "5");
      tmp.write(kept_name, text);
      strings all = {"a.scr", "b", name};
      std::sort(all.begin(), all.end());
      for (const std::string& shell : shells()) {
        const run_result applied =
            run_in_shell(shell, dir.path(), command, env);
        EXPECT_EQ(applied.status, 0) << shell << ": " << command << "\n"
                                     << applied.err;
        EXPECT_EQ(dir.names(), all) << shell;
        if (!dir.exists(name)) continue;
        EXPECT_EQ(book_of(dir.read(name))[0][0].score, 5) << shell;
        EXPECT_EQ(dir.read("a.scr"), other) << shell;
        EXPECT_EQ(dir.read("b"), other) << shell;
        ASSERT_EQ(unlink(dir.file(name).c_str()), 0);
      }
    }
}

// A command substitution drops the LFs it ends in: such a name, which
// needs an escape, is named in a sentence, shown as the notes show paths.
TEST(OfferedCommand, ANameThatEndsInALfIsNamedInASentence) {
  for (const auto& [lc_all, form] : locales) {
    SCOPED_TRACE(lc_all);
    scratch_dir dir;
    scratch_dir tmp;
    dir.write("end\n", damaged_bytes());
    const run_result r = run_tarvo(dir.path(), {"--literal", "--", "end\n"}, {},
                                   "", {{"LC_ALL", lc_all}});
    EXPECT_NE(
        r.err.find("not shown: -mt with end? alone shows what can be read\n"),
        std::string::npos)
        << r.err;
    tmp.write("wrong.sh", "#!/bin/sh\necho x >> \"$1\"\n");
    ASSERT_EQ(chmod(tmp.file("wrong.sh").c_str(), 0755), 0);
    const run_result e = run_tarvo(dir.path(), {"--edit", "new\n"}, {}, "",
                                   {{"LC_ALL", lc_all},
                                    {"TMPDIR", tmp.path()},
                                    {"EDITOR", tmp.file("wrong.sh")},
                                    {"VISUAL", ""}});
    const std::string kept = between(e.err, "your edit is kept in ", "\n");
    EXPECT_TRUE(e.err.ends_with("tarvo: once it is right, --import of " + kept +
                                " into new? replaces the games it lists\n"))
        << e.err;
  }
}

// The quoting function's words, read back by each shell, are their texts.
TEST(OfferedCommand, EachShellReadsAWordAsItsText) {
  const std::string alphabet =
      "a-=~#'\"\\!%$`*?[]{}()<>|&; \t\n\x01\x1b\x7f\x83\x5c\xc2\x85\xe3\x81"
      "\x82\xff";
  std::mt19937 rng(20261220);
  for (const auto& [lc_all, form] : locales) {
    strings texts;
    std::string script = "printf '%s\\0'";
    for (int i = 0; i < 400; ++i) {
      std::string text;
      for (std::size_t n = 1 + rng() % 8; n > 0; --n)
        text += alphabet[rng() % alphabet.size()];
      const std::optional<std::string> word = shell_word(text, form);
      if (!word) continue;
      texts.push_back(text);
      script += " " + *word;
    }
    const scratch_dir dir;
    for (const std::string& shell : shells()) {
      const run_result r = run_tarvo(dir.path(), {}, {shell, "-c", script}, "",
                                     {{"LC_ALL", lc_all}});
      strings read;
      for (std::size_t at = 0; at < r.out.size();) {
        const std::size_t end = r.out.find('\0', at);
        read.push_back(r.out.substr(at, end - at));
        at = end + 1;
      }
      EXPECT_EQ(read, texts) << shell << " in " << lc_all;
    }
  }
}

}  // namespace
