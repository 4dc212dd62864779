// Reading a document a run takes as input: a file, or standard input.
#ifndef TARVO_PLATFORM_DOCUMENT_INPUT_H
#define TARVO_PLATFORM_DOCUMENT_INPUT_H

#include <cstddef>
#include <string>

namespace platform {

// Reads the document at `path`, or standard input when it is "-", into
// `bytes`: all of it, or its first `most` bytes when it is longer, so that
// the caller can tell it is too long without reading the rest. 0 or the
// errno of the failure.
int read_document(const std::string& path, std::size_t most,
                  std::string& bytes);

}  // namespace platform

#endif
