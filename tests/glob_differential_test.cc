// The expansion against bash's own globbing over a random tree, in the C
// locale and in C.UTF-8, with a fixed seed. Where tarvo differs by design it
// is taken out of the comparison: only regular files count in the last
// component (no directories, no dot names), and a pattern that matches
// nothing stays as typed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "expansion/setargs.h"
#include "expansion/utf8_pattern.h"
#include "platform/command_text.h"
#include "platform/directory_search.h"
#include "run_tarvo.h"

namespace {

using strings = std::vector<std::string>;

constexpr const char* bash = "/bin/bash";

class random_tree {
 public:
  random_tree(const scratch_dir& dir, std::mt19937& rng) : dir_(dir) {
    fill("", {}, rng);
  }
  // The path of every entry, as its components, for patterns near them.
  const std::vector<strings>& paths() const { return paths_; }

 private:
  // A name is valid UTF-8, or ASCII with bytes that are part of no UTF-8
  // character at all; bash reads a name with both a character and such a
  // byte a byte at a time, tarvo a character at a time.
  std::string random_name(std::mt19937& rng) {
    static const strings utf8 = {"a", "b", "a", "b",  ".",  ":", "\\",
                                 "-", "[", "]", "テ", "ス", "x"};
    static const strings stray = {"a", "b", "-", "\xff", "\xfe", "."};
    const strings& from = rng() % 5 == 0 ? stray : utf8;
    std::string name;
    for (std::size_t n = 1 + rng() % 4; n > 0; --n)
      name += from[rng() % from.size()];
    if (name == "." || name == "..") name += "a";
    return name;
  }

  void fill(const std::string& at, const strings& above, std::mt19937& rng) {
    const std::size_t depth = above.size();
    strings dirs;
    std::vector<strings> below;
    for (int i = depth == 0 ? 14 : 7; i > 0; --i) {
      const std::string name = random_name(rng);
      const std::string path = at + name;
      struct stat st;
      if (lstat(dir_.file(path).c_str(), &st) == 0) continue;
      strings components = above;
      components.push_back(name);
      paths_.push_back(components);
      const unsigned kind = rng() % 20;
      if (depth < 2 && kind < 6) {
        ASSERT_EQ(mkdir(dir_.file(path).c_str(), 0755), 0);
        dirs.push_back(path);
        below.push_back(components);
      } else if (kind == 6 && !dirs.empty()) {
        const std::string target = dirs[rng() % dirs.size()].substr(at.size());
        ASSERT_EQ(symlink(target.c_str(), dir_.file(path).c_str()), 0);
      } else if (kind == 7) {
        ASSERT_EQ(symlink("nowhere", dir_.file(path).c_str()), 0);
      } else {
        dir_.write(path, "");
      }
    }
    for (std::size_t i = 0; i < dirs.size(); ++i)
      fill(dirs[i] + "/", below[i], rng);
  }

  const scratch_dir& dir_;
  std::vector<strings> paths_;
};

// A component of random pieces, or one near `name`.
std::string random_component(const std::string& name, bool utf8,
                             std::mt19937& rng) {
  static const strings pieces = {"a", "b", "*", "?", "[",  "]",  "!",
                                 "^", "-", ".", ":", "\\", "テ", "\xff"};
  std::string out;
  if (rng() % 6 == 0) {
    for (std::size_t n = 1 + rng() % 5; n > 0; --n)
      out += pieces[rng() % (utf8 ? pieces.size() - 1 : pieces.size())];
    return out;
  }
  for (const char c : name) {
    const std::string s(1, c);
    const bool multibyte = (static_cast<unsigned char>(c) & 0x80) != 0;
    switch (multibyte ? 0 : rng() % 12) {
      case 1:
        out += "?";
        break;
      case 2:
        out += "*";
        break;
      case 3:
        out += "[" + s + "b]";
        break;
      case 4:
        out += "[!" + s + "]";
        break;
      case 5:
        out += "[]" + s + "]";
        break;
      case 6:
        out += "[a-" + s + "]";
        break;
      default:
        out += s;
    }
  }
  return out;
}

std::string random_pattern(const std::vector<strings>& paths, bool utf8,
                           std::mt19937& rng) {
  for (;;) {
    std::string p;
    const strings& near = paths[rng() % paths.size()];
    for (std::size_t i = 0; i < near.size(); ++i)
      p += (i > 0 ? "/" : "") + random_component(near[i], utf8, rng);
    // The last component never takes a dot name; "[:", "[=" and "[." are
    // each matcher's own; in UTF-8 bash reads a pattern with a byte that is
    // no character a byte at a time; and "." or ".." would leave the tree.
    const std::string walled = "/" + p + "/";
    if (p.substr(p.rfind('/') + 1).starts_with('.') ||
        walled.find("/./") != std::string::npos ||
        walled.find("/../") != std::string::npos ||
        p.find("[:") != std::string::npos ||
        p.find("[=") != std::string::npos ||
        p.find("[.") != std::string::npos ||
        (utf8 && p.find('\xff') != std::string::npos))
      continue;
    return p;
  }
}

// bash's expansion of each pattern, its regular files only, each group
// sorted by bytes; a group with nothing is the pattern itself.
std::vector<strings> bash_expansion(const scratch_dir& dir,
                                    const strings& patterns,
                                    const char* locale) {
  std::string list;
  // A backslash escapes in bash's patterns; doubled it is the byte itself.
  for (const std::string& p : patterns) {
    for (const char c : p)
      list += c == '\\' ? std::string("\\\\") : std::string(1, c);
    list += '\0';
  }
  dir.write(".patterns", list);
  dir.write(".glob.sh",
            "shopt -s nullglob; IFS=\n"
            "while read -r -d '' p; do\n"
            "  for f in $p; do [[ -f $f ]] && printf '%s\\0' \"$f\"; done\n"
            "  printf '\\1\\0'\n"
            "done < .patterns > .expanded\n");
  const std::string command =
      "cd '" + dir.path() + "' && LC_ALL=" + locale + " " + bash + " .glob.sh";
  EXPECT_EQ(std::system(command.c_str()), 0);
  const std::string out = dir.read(".expanded");
  std::vector<strings> groups(1);
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find('\0', at);
    const std::string item = out.substr(at, end - at);
    at = end + 1;
    if (item == "\1")
      groups.emplace_back();
    else
      groups.back().push_back(item);
  }
  groups.pop_back();
  for (std::size_t i = 0; i < groups.size() && i < patterns.size(); ++i) {
    std::sort(groups[i].begin(), groups[i].end());
    if (groups[i].empty()) groups[i] = {patterns[i]};
  }
  return groups;
}

strings tarvo_expansion(const std::string& pattern, text_form form) {
  const char* argv[] = {"tarvo", pattern.c_str()};
  platform::posix_directory_search search(name_rule_of(form));
  const arg_list list =
      setargv(platform::command_text(2, argv), search, "tarvo", 3);
  return {list.arg_vector + 1, list.arg_vector + list.arg_count};
}

void compare_with_bash(const char* locale, text_form form, unsigned seed) {
  if (access(bash, X_OK) != 0) GTEST_SKIP() << "no bash";
  scratch_dir dir;
  std::mt19937 rng(seed);
  const random_tree tree(dir, rng);
  strings patterns;
  for (int i = 0; i < 3000; ++i)
    patterns.push_back(
        random_pattern(tree.paths(), form == text_form::utf8, rng));
  const std::vector<strings> want = bash_expansion(dir, patterns, locale);
  ASSERT_EQ(want.size(), patterns.size());
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  int failures = 0;
  for (std::size_t i = 0; i < patterns.size() && failures < 10; ++i) {
    const strings got = tarvo_expansion(patterns[i], form);
    if (got != want[i]) {
      ++failures;
      ADD_FAILURE() << "pattern [" << patterns[i] << "]: " << got.size()
                    << " names, bash " << want[i].size() << ", first "
                    << (got.empty() ? "" : got[0]) << " / "
                    << (want[i].empty() ? "" : want[i][0]);
    }
  }
  ASSERT_EQ(chdir(old), 0);
}

TEST(GlobDifferential, AgreesWithBashInTheCLocale) {
  compare_with_bash("C", text_form::sjis, 19);
}

TEST(GlobDifferential, AgreesWithBashInCUtf8) {
  compare_with_bash("C.UTF-8", text_form::utf8, 1219);
}

}  // namespace
