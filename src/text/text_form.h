#ifndef TARVO_TEXT_TEXT_FORM_H
#define TARVO_TEXT_TEXT_FORM_H

// The form in which a run writes its texts and the names it shows: the
// stored Shift-JIS bytes, or UTF-8 for a terminal of a UTF-8 locale.
enum class text_form { sjis, utf8 };

#endif
