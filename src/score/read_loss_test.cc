/*
 * Compares the exact text of the message at the points where its wording changes: one rank or
 * several, one whole game or several, a failure at a game's first rank, the last record, and a
 * file read whole.
 */
#include "score/read_loss.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadLoss, TheRecordThatFailedAndWhatWasReadBeforeIt) {
  // An extent counts the good records, so the text names the one after: 24 gives record 25.
  const struct {
    read_extent extent;
    const char* text;
  } cases[] = {
      {{24, false},
       "record 25 (game 3, rank 5) fails its checksum; entries read: 24 "
       "(games 1-2 whole, game 3 ranks 1-4)"},
      {{1, true},
       "record 2 (game 1, rank 2) is cut short; entries read: 1 (game 1 "
       "rank 1)"},
      {{10, false},
       "record 11 (game 2, rank 1) fails its checksum; entries read: 10 (game "
       "1 whole)"},
      {{11, false},
       "record 12 (game 2, rank 2) fails its checksum; entries read: 11 (game "
       "1 whole, game 2 rank 1)"},
      {{69, false},
       "record 70 (game 7, rank 10) fails its checksum; entries read: 69 "
       "(games 1-6 whole, game 7 ranks 1-9)"},
      {{70, false}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(message_text(read_loss(c.extent)), c.text);
}

}  // namespace
