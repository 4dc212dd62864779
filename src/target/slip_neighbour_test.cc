#include "target/slip_neighbour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"

namespace {

using files = std::vector<platform::directory_file>;

TEST(SlipNeighbour, AScoreFileOneOrTwoEditsAwayByNameAndSizeAlone) {
  const struct {
    const char* path;
    const char* dir;  // the directory listed
    files there;
    std::vector<std::string> listed;
    const char* neighbour;
  } cases[] = {
      {"score.scr", ".", {{"scores.scr", 2240}}, {}, "scores.scr"},
      {"sub/score.scr", "sub", {{"scores.scr", 2240}}, {}, "sub/scores.scr"},
      {"/score.scr", "/", {{"scores.scr", 2240}}, {}, "/scores.scr"},
      {"a/b/", "a/b", {{"scores.scr", 2240}}, {}, ""},
      // Swapped keys, one edit; two edits; three are none.
      {"socres.scr", ".", {{"scores.scr", 2240}}, {}, "scores.scr"},
      {"scor.scr", ".", {{"scores.scr", 2240}}, {}, "scores.scr"},
      {"sco.scr", ".", {{"scores.scr", 2240}}, {}, ""},
      // An older layout's size is a score file's; any other size is not.
      {"olds.scr", ".", {{"old.scr", 1280}}, {}, "old.scr"},
      {"olds.scr", ".", {{"old.scr", 320}}, {}, "old.scr"},
      {"olds.scr", ".", {{"old.scr", 2241}}, {}, ""},
      {"olds.scr", ".", {{"old.scr", 2560}}, {}, ""},
      {"olds.scr", ".", {{"old.scr", 0}}, {}, ""},
      // Too short a name for a slip to be told from another name.
      {"t.scr", ".", {{"a.scr", 2240}}, {}, ""},
      // The nearest, and of two as near the first in byte order.
      {"score.scr",
       ".",
       {{"scorex.scrx", 2240}, {"scores.scr", 2240}, {"Score.scr", 2240}},
       {},
       "Score.scr"},
      // One the run lists was not meant.
      {"score.scr", ".", {{"scores.scr", 2240}}, {"./scores.scr"}, ""},
      {"score.scr",
       ".",
       {{"scores.scr", 2240}, {"scoreq.scr", 2240}},
       {"score.scr", "scores.scr"},
       "scoreq.scr"},
      // A directory that cannot be listed.
      {"score.scr", "elsewhere", {{"scores.scr", 2240}}, {}, ""},
  };
  for (const auto& c : cases) {
    fake_disk disk;
    disk.directories[c.dir] = c.there;
    disk.directories[c.dir].push_back({"far away.txt", 2240});
    EXPECT_EQ(slip_neighbour(disk, c.path, c.listed), c.neighbour) << c.path;
    // Only a name near enough is looked at.
    for (const std::string& stated : disk.stated)
      EXPECT_EQ(stated.find("far away"), std::string::npos) << c.path;
  }
}

}  // namespace
