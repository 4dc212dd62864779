/*
 * Pins the backup names: plain .bak for try 0, numbered up to 9999, then an empty string for no
 * more tries.
 */
#include "target/backup_name.h"

#include <gtest/gtest.h>

namespace {

TEST(BackupName, BakThenNumberedUntilTheLast) {
  EXPECT_EQ(backup_name("t.scr", 0), "t.scr.bak");
  EXPECT_EQ(backup_name("t.scr", 1), "t.scr.bak.1");
  EXPECT_EQ(backup_name("sub/t.scr", 12), "sub/t.scr.bak.12");
  EXPECT_EQ(backup_name("t.scr", 9999), "t.scr.bak.9999");
  EXPECT_EQ(backup_name("t.scr", 10000), "");
}

}  // namespace
