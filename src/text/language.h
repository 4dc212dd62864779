#ifndef TARVO_TEXT_LANGUAGE_H
#define TARVO_TEXT_LANGUAGE_H

// The language of the program's own texts. English is the texts as the
// sources write them; Japanese comes from the catalog (po/ja.po).
enum class language { english, japanese };

#endif
