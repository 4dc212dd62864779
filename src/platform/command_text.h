#ifndef TARVO_PLATFORM_COMMAND_TEXT_H
#define TARVO_PLATFORM_COMMAND_TEXT_H

#include <string>

namespace platform {

// The raw command text of the process, rebuilt from the arguments Linux has
// already split (argv[1] onward). The argument splitter turns it back into
// the same arguments byte for byte, while every asterisk, question mark and
// "[" stays outside quotes, so that an argument holding one is a pattern
// that the expansion expands; with `literal`, inside quotes, so that none
// is. Linux keeps no such text, so this stands in for it.
std::string command_text(int argc, const char* const* argv,
                         bool literal = false);

}  // namespace platform

#endif
