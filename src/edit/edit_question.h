// The question put when the edited text is wrong, and what its answers
// mean.
#ifndef TARVO_EDIT_EDIT_QUESTION_H
#define TARVO_EDIT_EDIT_QUESTION_H

#include <string_view>

#include "text/message.h"

// "Edit again? [Y/n] ", and the words yes and no of the user's language.
message edit_again_question();
message yes_word();
message no_word();

enum class edit_answer { yes, no, neither };

// What the line answers, blanks around it aside: empty, "y", "Y", "yes",
// "Yes" or `yes` is yes; "n", "N", "no", "No" or `no` is no. `yes` and `no`
// are the words in the user's language as the terminal shows them, "" where
// that is English (the ASCII words are its own).
edit_answer read_edit_answer(std::string_view line, std::string_view yes,
                             std::string_view no);

#endif
