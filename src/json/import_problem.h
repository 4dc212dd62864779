// One fault of a document, as the import and the edit's rules tell it.
#ifndef TARVO_JSON_IMPORT_PROBLEM_H
#define TARVO_JSON_IMPORT_PROBLEM_H

#include <cstddef>
#include <string>

#include "text/message.h"

// One fault of a document: where it is, "LINE:COLUMN" (1-based, the column
// in characters, a byte order mark not counted), and what it is, a message
// in the user's language, beginning with its path in the document where
// that helps, and the game and rank the listing numbers it by
// ("files[0].games[2].ranking[3].name (game 3, rank 4): ..."). The run shows
// it as "tarvo: DOC:WHERE: WHAT", or "tarvo: DOC: WHAT" where `where` is
// empty: the document as a whole, and the line that counts the faults not
// shown.
struct import_problem {
  std::string where;
  message what;
  std::size_t at = 0;  // the byte offset `where` names
};

#endif
