// The fakes the unit tests share: the disk the runs read and write, and the
// directory search the expansion asks.
#ifndef TARVO_TESTS_FAKES_H
#define TARVO_TESTS_FAKES_H

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/directory_search.h"
#include "platform/disk.h"

// Files in memory, and one target that every target taken from the disk
// finds as it is here.
class fake_disk final : public platform::disk {
 public:
  // What the files a run only reads hold; a path not here is missing.
  std::map<std::string, std::string> files;

  // The target.
  std::optional<std::string> target_file;  // its bytes; nullopt: missing
  // A take that finds anything but `read` returns it and reads nothing.
  platform::target_state refuse_with = platform::target_state::read;
  int failure = EACCES;  // what error() tells
  int write_error = 0;   // what writable() finds
  int copy_failure = 0;  // what keep_copy() returns
  std::string copy_name = "t.scr.bak";
  platform::replace_result replace_with = platform::replace_result::done;
  int restore_failure = 0;  // what restore_error() tells
  bool foreign = false;     // what foreign() finds
  int appeared = 0;  // how many replaces find the missing name taken first
  // What a take finds of it besides its bytes: the size it has (nullopt:
  // that of the bytes; a larger one is a file whose rest is never read) and
  // its change time, which a test moves on for a write there.
  std::optional<std::int64_t> size_shown;
  long stamp = 0;
  int takes = 0;
  int held = 0;  // targets taken and not released
  // The bytes of the target read through its targets.
  std::size_t bytes_read = 0;
  // What the disk and its targets were asked, in order: "read PATH",
  // "foreign", "take", "keep_copy", "replace SIZE", "release".
  std::vector<std::string> asked;
  // Those of them that write: "keep_copy" and "replace SIZE".
  std::vector<std::string> writes() const;

  // The regular files of each directory that can be listed, in its order;
  // another cannot (ENOENT). The names asked about, directory and name.
  std::map<std::string, std::vector<platform::directory_file>> directories;
  std::vector<std::string> stated;

  int read_prefix(const std::string& path, std::span<std::uint8_t> buffer,
                  std::size_t& length) override;
  int read_document(const std::string& path, std::size_t most,
                    std::string& bytes) override;
  std::unique_ptr<platform::score_target> target_of(const std::string& path);
  std::unique_ptr<platform::score_target> target(
      const std::string& path, const platform::target_options&) override {
    return target_of(path);
  }
  int regular_files(const std::string& dir, const platform::name_filter& wanted,
                    std::vector<platform::directory_file>& found) override;
};

// Answers each search with the names listed for its directory and pattern,
// in the order given (none where nothing is listed), and matches as the
// UTF-8 matcher does.
class fake_search final : public directory_search {
 public:
  std::map<std::string, std::vector<std::string>> listings;  // dir + pattern
  std::set<std::string> files;        // the paths that exist
  std::vector<std::string> searched;  // dir + pattern of each search

  bool search_first(std::string_view directory, std::string_view pattern,
                    std::uint8_t attributes) override;
  bool search_next() override;
  std::string_view found_name() const override { return name_; }
  bool exists(std::string_view path, std::uint8_t) override {
    return files.contains(std::string(path));
  }
  bool matches(std::string_view pattern, std::string_view name) const override;

 private:
  const std::vector<std::string>* current_ = nullptr;
  std::size_t next_ = 0;
  std::string name_;
};

#endif
