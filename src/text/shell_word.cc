/*
 * Leaves a word bare when it holds only characters from a fixed set, and otherwise single-quotes
 * it whole.
 */
#include "text/shell_word.h"

namespace {

bool plain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') ||
         std::string_view("_./:=@%+,-").find(c) != std::string_view::npos;
}

}  // namespace

std::string shell_word(std::string_view text) {
  // Unquoted, an empty word would vanish from the command.
  bool quote = text.empty();
  for (const char c : text) quote = quote || !plain(c);
  if (!quote) return std::string(text);
  std::string word = "'";
  for (const char c : text) {
    // Nothing can be escaped inside single quotes, so they are closed and reopened around \'.
    if (c == '\'')
      word.append("'\\''");
    else
      word.push_back(c);
  }
  return word.append("'");
}

std::string shell_path(std::string_view path) {
  if (!path.starts_with('-')) return shell_word(path);
  return shell_word("./" + std::string(path));
}
