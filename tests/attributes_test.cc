// A merge keeps what the target is besides its bytes: owner, mode, POSIX
// ACLs and user.* attributes; where they cannot all be given to a new file,
// the target is written in place. Access never widens.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "run_tarvo.h"

namespace {

const char* const acl_key = "system.posix_acl_access";

// The attribute's value, or "(none)".
std::string attribute(const std::string& path, const char* name) {
  char value[1024];
  const ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
  if (n < 0) return errno == ENODATA ? "(none)" : "(error)";
  return {value, static_cast<std::size_t>(n)};
}

class Attributes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/setfacl", X_OK) != 0)
      GTEST_SKIP() << "no setfacl (Debian's acl package)";
    dir.write("a.scr", score_file_bytes_of(sample_book("a")));
    dir.write("b.scr", score_file_bytes_of(sample_book("b")));
  }

  void setfacl(const std::string& args) const {
    ASSERT_EQ(std::system(("setfacl " + args).c_str()), 0) << args;
  }

  // Gives the file an ACL that lets nobody write and the group read, and a
  // user attribute.
  void decorate(const std::string& name) const {
    ASSERT_EQ(chmod(dir.file(name).c_str(), 0640), 0);
    setfacl("-m u:nobody:rw,g::r " + dir.file(name));
    ASSERT_EQ(setxattr(dir.file(name).c_str(), "user.origin", "laptop", 6, 0),
              0);
  }

  void expect_same_as_before(const std::string& name,
                             const std::string& acl_before,
                             mode_t mode_before) const {
    EXPECT_EQ(attribute(dir.file(name), acl_key), acl_before);
    EXPECT_EQ(attribute(dir.file(name), "user.origin"), "laptop");
    EXPECT_EQ(stat_of(dir.file(name)).st_mode & 07777, mode_before);
  }

  scratch_dir dir;
};

TEST_F(Attributes, AnAclAndUserAttributesAreKept) {
  decorate("a.scr");
  const std::string acl = attribute(dir.file("a.scr"), acl_key);
  ASSERT_NE(acl, "(none)");
  const mode_t mode = stat_of(dir.file("a.scr")).st_mode & 07777;
  const ino_t inode = stat_of(dir.file("a.scr")).st_ino;
  ASSERT_EQ(run_tarvo(dir.path(), {"-m", "a.scr", "b.scr"}).status, 0);
  EXPECT_NE(stat_of(dir.file("a.scr")).st_ino, inode);  // renamed over
  expect_same_as_before("a.scr", acl, mode);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.scr", "b.scr"}));
}

// What cannot be set on a new file is kept by writing the target in place.
TEST_F(Attributes, WhereAnAttributeCannotBeCopiedTheTargetIsWrittenInPlace) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace";
  decorate("a.scr");
  const std::string acl = attribute(dir.file("a.scr"), acl_key);
  const mode_t mode = stat_of(dir.file("a.scr")).st_mode & 07777;
  const ino_t inode = stat_of(dir.file("a.scr")).st_ino;
  const std::string before = dir.read("a.scr");
  const run_result r =
      run_tarvo(dir.path(), {"-m", "a.scr", "b.scr"},
                {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e",
                 "inject=fsetxattr:error=EPERM"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(stat_of(dir.file("a.scr")).st_ino, inode);
  EXPECT_NE(dir.read("a.scr"), before);
  expect_same_as_before("a.scr", acl, mode);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.scr", "b.scr"}));
}

// A default ACL of the directory, which a new file would inherit, does not
// reach a target that had none.
TEST_F(Attributes, ADirectorysDefaultAclDoesNotWidenTheTarget) {
  ASSERT_EQ(chmod(dir.file("a.scr").c_str(), 0600), 0);
  setfacl("-d -m u:nobody:rw,g::rw,o::rw " + dir.path());
  ASSERT_EQ(run_tarvo(dir.path(), {"-m", "a.scr", "b.scr"}).status, 0);
  EXPECT_EQ(attribute(dir.file("a.scr"), acl_key), "(none)");
  EXPECT_EQ(stat_of(dir.file("a.scr")).st_mode & 07777, 0600u);
}

TEST_F(Attributes, TheCopyOfADamagedTargetKeepsThemToo) {
  std::string damaged = dir.read("a.scr");
  damaged[40] ^= 1;
  dir.write("a.scr", damaged);
  decorate("a.scr");
  const std::string acl = attribute(dir.file("a.scr"), acl_key);
  const mode_t mode = stat_of(dir.file("a.scr")).st_mode & 07777;
  ASSERT_EQ(run_tarvo(dir.path(), {"-m", "a.scr", "b.scr"}).status, 3);
  EXPECT_EQ(dir.read("a.scr.bak"), damaged);
  expect_same_as_before("a.scr.bak", acl, mode);
  expect_same_as_before("a.scr", acl, mode);
}

}  // namespace
