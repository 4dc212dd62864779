// The disk as the runs see it: the score files and documents they read,
// and the target they write. The program's is real_disk; the tests of the
// runs fake it.
#ifndef TARVO_PLATFORM_DISK_H
#define TARVO_PLATFORM_DISK_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/score_target.h"

namespace platform {

// A regular file of a directory: its name there, and its size.
struct directory_file {
  std::string name;
  std::int64_t size = 0;
};

// Which names of a directory are looked at.
using name_filter = std::function<bool(std::string_view name)>;

class disk {
 public:
  virtual ~disk() = default;

  // The first bytes of the file at `path`, as read_file_prefix
  // (platform/io.h) reads them.
  virtual int read_prefix(const std::string& path,
                          std::span<std::uint8_t> buffer,
                          std::size_t& length) = 0;

  // The document at `path` ("-": standard input), as read_document reads it.
  virtual int read_document(const std::string& path, std::size_t most,
                            std::string& bytes) = 0;

  // The target at `path`, not taken yet (make_score_target).
  virtual std::unique_ptr<score_target> target(
      const std::string& path, const target_options& options) = 0;

  // The regular files of the directory `dir` whose names `wanted` takes, in
  // the directory's order, each as fstatat(2) finds it through the
  // directory (a symbolic link followed): no file is opened, and nothing is
  // stat'ed that `wanted` did not take. 0, or the errno where the directory
  // cannot be listed (`found` then holds what was found before).
  virtual int regular_files(const std::string& dir, const name_filter& wanted,
                            std::vector<directory_file>& found) = 0;
};

class real_disk final : public disk {
 public:
  int read_prefix(const std::string& path, std::span<std::uint8_t> buffer,
                  std::size_t& length) override;
  int read_document(const std::string& path, std::size_t most,
                    std::string& bytes) override;
  std::unique_ptr<score_target> target(const std::string& path,
                                       const target_options& options) override;
  int regular_files(const std::string& dir, const name_filter& wanted,
                    std::vector<directory_file>& found) override;
};

}  // namespace platform

#endif
