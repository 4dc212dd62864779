#include "edit/edit_question.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool is_one_of(std::string_view answer,
               std::initializer_list<std::string_view> ascii,
               std::string_view word) {
  return std::find(ascii.begin(), ascii.end(), answer) != ascii.end() ||
         (!word.empty() && answer == word);
}

}  // namespace

message edit_again_question() {
  // TRANSLATORS: an empty answer is yes; the answers taken are y, yes, n
  // and no, and the translations of "yes" and "no" below.
  return tr("Edit again? [Y/n] ");
}

message yes_word() {
  // TRANSLATORS: the answer yes to "Edit again?".
  return tr("yes");
}

message no_word() {
  // TRANSLATORS: the answer no to "Edit again?".
  return tr("no");
}

edit_answer read_edit_answer(std::string_view line, std::string_view yes,
                             std::string_view no) {
  const std::size_t start = line.find_first_not_of(" \t\r");
  line = start == std::string_view::npos
             ? std::string_view()
             : line.substr(start, line.find_last_not_of(" \t\r") + 1 - start);
  if (line.empty() || is_one_of(line, {"y", "Y", "yes", "Yes"}, yes))
    return edit_answer::yes;
  if (is_one_of(line, {"n", "N", "no", "No"}, no)) return edit_answer::no;
  return edit_answer::neither;
}
