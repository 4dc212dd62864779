// SHA-256 (FIPS 180-4), fed in pieces: what tells an edit that a file of
// any size changed while the editor had it, without keeping the file.
#ifndef TARVO_PLATFORM_SHA256_H
#define TARVO_PLATFORM_SHA256_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

using sha256_digest = std::array<std::uint8_t, 32>;

class sha256 {
 public:
  sha256();
  void add(std::span<const std::uint8_t> bytes);
  // The digest of everything added; the object is spent after it.
  sha256_digest finish();

 private:
  void compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> block_{};
  std::size_t used_ = 0;     // bytes in block_
  std::uint64_t total_ = 0;  // bytes added
};

}  // namespace platform

#endif
