/*
 * Forwards each disk operation to the platform function that does the work, keeping no state.
 */
#include "platform/disk.h"

#include "platform/io.h"

namespace platform {

int real_disk::read_prefix(const std::string& path,
                           std::span<std::uint8_t> buffer,
                           std::size_t& length) {
  return read_file_prefix(path, buffer, length);
}

int real_disk::read_document(const std::string& path, std::size_t most,
                             std::string& bytes) {
  // The qualifier is needed: unqualified, the name would find this member and call itself without
  // end.
  return platform::read_document(path, most, bytes);
}

std::unique_ptr<score_target> real_disk::target(const std::string& path,
                                                const target_options& options) {
  return make_score_target(path, options);
}

}  // namespace platform
