// What the environment says: its variables, and the programs on $PATH.
#ifndef TARVO_PLATFORM_ENVIRONMENT_H
#define TARVO_PLATFORM_ENVIRONMENT_H

#include <optional>
#include <string>

namespace platform {

// The variable's value, or nullopt where it is unset.
std::optional<std::string> environment_variable(const char* name);

// Whether an executable file `name` is in a directory of $PATH, as the
// shell will look for it (an empty entry is the working directory; without
// PATH, the system's default).
bool on_path(const std::string& name);

}  // namespace platform

#endif
