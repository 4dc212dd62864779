#ifndef TARVO_PLATFORM_PROCESS_H
#define TARVO_PLATFORM_PROCESS_H

#include <string>
#include <string_view>

namespace platform {

// The major version the expansion asks about; Linux has everything
// it wants of version 3.
inline constexpr int major_version = 3;

// Writes the bytes to descriptor 2 directly: no buffering, no translation.
void write_stderr_raw(std::string_view bytes);

// Ends the process at once with the status, without running exit handlers.
[[noreturn]] void exit_now(int status);

// The running program's full path, or "" when it cannot be told.
std::string program_path();

}  // namespace platform

#endif
