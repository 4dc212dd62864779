// The disk as the runs see it: the score files and documents they read,
// and the target they write. The program's is real_disk; the tests of the
// runs fake it.
#ifndef TARVO_PLATFORM_DISK_H
#define TARVO_PLATFORM_DISK_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/score_target.h"

namespace platform {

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
};

class real_disk final : public disk {
 public:
  int read_prefix(const std::string& path, std::span<std::uint8_t> buffer,
                  std::size_t& length) override;
  int read_document(const std::string& path, std::size_t most,
                    std::string& bytes) override;
  std::unique_ptr<score_target> target(const std::string& path,
                                       const target_options& options) override;
};

}  // namespace platform

#endif
