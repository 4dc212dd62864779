/*
 * Builds a command for the user to run, collecting the shell words first because whether the
 * literal option goes ahead of them is known only after the last path.
 */
#include "output/offered_command.h"

#include "expansion/command_splitter.h"
#include "expansion/setargs.h"
#include "text/shell_word.h"

std::optional<std::string> offered_command(
    std::string_view options, std::initializer_list<std::string_view> paths,
    text_form form) {
  bool literal = false;
  std::string words;
  for (const std::string_view path : paths) {
    literal = literal || path.find_first_of(wildcard_bytes) != path.npos;
    const std::optional<std::string> word = shell_path(path, form);
    // One path without a word voids the whole command.
    if (!word) return std::nullopt;
    words.append(" ").append(*word);
  }
  std::string command = "tarvo ";
  if (literal) command.append(literal_option).append(" ");
  return command.append(options).append(words);
}
