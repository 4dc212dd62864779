// A name or a date of a document, in the CP932 bytes a score file stores.
#ifndef TARVO_JSON_IMPORT_FIELDS_H
#define TARVO_JSON_IMPORT_FIELDS_H

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "json/import_faults.h"

// Converts `text`, well-formed UTF-8 as the reader gives every string, to
// CP932 into `field`, whose bytes after it are
// left as they are (NUL), and tells whether it kept the rules: no control
// character, none that CP932 cannot hold, and 1 to as many bytes as `field`
// holds (32 at most). `what`
// ("name", "date") names the field in the faults, which say that each
// broken rule is at `at`, `where` in the document. It looks no further than
// the ninth distinct character of a kind at fault.
bool store_text(std::string_view text, std::span<char> field,
                std::string_view what, const document_place& where,
                std::size_t at, fault_list& faults);

#endif
