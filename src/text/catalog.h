// The translations of the program's messages, compiled into the program
// from po/ja.po when it is built (tools/make_catalog), so that it reads no
// locale data when it runs.
#ifndef TARVO_TEXT_CATALOG_H
#define TARVO_TEXT_CATALOG_H

#include <string_view>
#include <vector>

#include "text/language.h"

struct catalog_entry {
  std::string_view english;
  std::string_view translated;
};

// The Japanese catalog, sorted by the English text.
std::vector<catalog_entry> japanese_catalog();

// `english` in `lang`; the English itself where the catalog lacks it.
std::string_view translation(std::string_view english, language lang);

#endif
