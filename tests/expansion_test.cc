// The command line as the program sees it: its own wildcard expansion and
// argument splitting, end to end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "run_tarvo.h"
#include "text/sjis_texts.h"

namespace {

const std::string rule = "================================================\n";

// Banner lines of files that cannot be shown, each with its status.
std::string banners(
    const std::vector<std::pair<std::string, std::string_view>>& files) {
  std::string out;
  for (const auto& [shown, status] : files)
    out += rule + "[" + shown + "]" + std::string(status) + "\n";
  return out + rule;
}

TEST(Expansion, AQuotedPatternListsMatchingFilesInByteOrder) {
  scratch_dir dir;
  ASSERT_EQ(mkdir(dir.file("d").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("d/sub.scr").c_str(), 0755), 0);
  for (const char* name : {"d/b.scr", "d/B2.scr", "d/a.scr", "d/.x.scr",
                           "d/10.scr", "d/other.txt"})
    dir.write(name, "not a score file");
  // The shell would leave these alone when quoted: tarvo expands them.
  const run_result r =
      run_tarvo(dir.path(), {"-n1", "d/*.scr", "d/?.txt", "d/*.none"});
  const std::string_view not_scores = texts::not_score_file_display.sjis;
  const std::string_view unreadable = texts::cannot_read.sjis;
  EXPECT_EQ(r.out, banners({{"d/10.scr", not_scores},
                            {"d/b2.scr", not_scores},
                            {"d/a.scr", not_scores},
                            {"d/b.scr", not_scores},
                            {"d/?.txt", unreadable},
                            {"d/*.none", unreadable}}));
}

TEST(Expansion, NamesWithBlanksQuotesAndBackslashesArriveWhole) {
  scratch_dir dir;
  const score_book book = sample_book("p");
  const std::vector<std::string> names = {
      "my scores.scr", "it's.scr", "say \"hi\".scr", "back\\slash.scr",
      "tab\there.scr", "end\\",    " lead",          "\\'q"};
  for (const std::string& n : names) dir.write(n, score_file_bytes_of(book));
  const run_result r = run_tarvo(dir.path(), [&] {
    std::vector<std::string> args = {"-n1"};
    args.insert(args.end(), names.begin(), names.end());
    return args;
  }());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Each was read: none reports a failure.
  EXPECT_EQ(r.out.find(std::string(texts::cannot_read.sjis)),
            std::string::npos);
  EXPECT_NE(r.out.find("[back/slash.scr]\n"), std::string::npos);
  EXPECT_NE(r.out.find("[tab?here.scr]\n"), std::string::npos);
  EXPECT_NE(r.out.find("[/'q]\n"), std::string::npos);
}

}  // namespace
