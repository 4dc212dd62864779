#include "text/shell_word.h"

#include "text/shown_path.h"

namespace {

bool plain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') ||
         std::string_view("_./:=@%+,-").find(c) != std::string_view::npos;
}

bool shows_as_given(std::string_view text, text_form form) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = shown_as_given(text.substr(i), form);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string single_quoted(std::string_view text) {
  std::string word = "'";
  for (const char c : text) {
    if (c == '\'')
      word.append("'\\''");
    else
      word.push_back(c);
  }
  return word.append("'");
}

// The text made by printf's format in a command substitution. The format
// keeps the plain bytes, blanks and the characters that show as they are
// beyond ASCII; every other byte is an octal escape, so that neither
// printf ("%", "\"), the quotes, nor bash's and zsh's history ("!") read
// one, and a "-" first as well, which printf would take for an option.
std::string printf_word(std::string_view text, text_form form) {
  std::string word = "\"$(printf '";
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = shown_as_given(text.substr(i), form);
    const char c = text[i];
    const bool kept =
        n > 1 ||
        (n == 1 && (static_cast<unsigned char>(c) >= 0x80 || c == ' ' ||
                    (plain(c) && c != '%' && (i > 0 || c != '-'))));
    if (kept) {
      word.append(text.substr(i, n));
      i += n;
      continue;
    }
    const auto b = static_cast<unsigned char>(c);
    word.push_back('\\');
    for (const int shift : {6, 3, 0})
      word.push_back(static_cast<char>('0' + (b >> shift & 7)));
    ++i;
  }
  return word.append("')\"");
}

}  // namespace

std::optional<std::string> shell_word(std::string_view text, text_form form) {
  // zsh takes a word that begins with "=" for a command's path.
  bool quote = text.empty() || text.starts_with('=');
  for (const char c : text) quote = quote || !plain(c);
  if (!quote) return std::string(text);
  if (shows_as_given(text, form)) return single_quoted(text);
  if (text.ends_with('\n')) return std::nullopt;
  return printf_word(text, form);
}

std::optional<std::string> shell_path(std::string_view path, text_form form) {
  if (!path.starts_with('-')) return shell_word(path, form);
  return shell_word("./" + std::string(path), form);
}
