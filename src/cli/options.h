// The command line's options and file list.
#ifndef TARVO_CLI_OPTIONS_H
#define TARVO_CLI_OPTIONS_H

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/io.h"
#include "run/run_kind.h"
#include "run/run_settings.h"
#include "text/language.h"
#include "text/message.h"
#include "text/text_form.h"

enum class option_kind {
  literal,
  merge,
  game,
  json,
  changes,
  import,
  edit,
  wait,
  quiet,
  help,
  version,
  end
};

// One option as the parser, the usage line, --help and the shells'
// completions know it; option_list is the only list of them.
struct option_spec {
  option_kind kind;
  // The spellings taken, blank-separated. "-m" and "-n" take their letters
  // or number in the same word; one that ends in "=" takes its value after
  // it.
  std::string_view spellings;
  std::string_view value;    // what its value is called, or ""
  std::string_view usage;    // its part of the usage line, or ""
  std::string_view offered;  // the words completion offers, blank-separated
  // Its lines in --help, each "OPTION\tWHAT\n" (those of -n are made from
  // the games' names), in English: the catalog has them in Japanese.
  std::string_view help;
};

extern const std::array<option_spec, 12> option_list;

// The two lines of the usage text, each ending in CR LF.
const std::string& usage_text();

// What --help prints, in `form` and `lang`: the usage line, a line for each
// option, two examples, where the manual is and the exit statuses, each
// line ending in LF.
std::string help_text(text_form form, language lang = language::english);

// The line that follows the one that names a refused option, before the
// usage text.
message try_help_text();

// What --version prints: the version line, then what tarvo does.
extern const std::string_view version_line;
message version_text();

// The lines of the refusals decided after the last argument, each a line
// after "tarvo: ": a --changes with nothing to change, an --edit that does
// not go with the rest, and an --import that is refused, nothing read.
message changes_alone_text();
message edit_refused_text();
enum class import_refusal {
  twice,       // given more than once
  with_merge,  // with -m
  with_json,   // with --json
  one_file,    // not exactly one score file
};
message import_refusal_text(import_refusal why);

// The refusal of an --import whose one path was taken as its document,
// with standard input not a terminal: the document was likely meant to
// come from there, and the command that reads it is offered (a command
// that shows in `form`).
message import_took_document_text(const std::string& doc, text_form form);

// The line after the notice that the list is full, when files were left
// out: how many, and the first of them (as given, shown safe).
message left_out_text(std::size_t count, const std::string& first, bool merge);

// Tells which file a path reaches (platform::identify_file in the program).
using file_identifier = std::optional<platform::file_id> (*)(const char*);

// Fills the settings from the arguments (the program's path excluded), and
// tells the run they ask for, or the refusal. An option that cannot be read
// is refused where it stands; which options go together is decided after
// the last argument. An argument whose `from_pattern` entry is set, and
// every argument after the first "--", is a file whatever its first byte.
// --literal is taken first alone, where the expansion saw it.
// --json goes with the display and with -m; --changes with -m, --import and
// --edit. Two arguments are the same file when both reach a file and it is
// one file; when neither reaches a file, when their paths are equal with
// ASCII letters folded. Without an `identify`, no path reaches a file.
// `input_is_terminal` tells whether standard input is a terminal, and
// `form` is that of the terminal a refusal shows on, for the command it
// offers.
parse_result parse_options(std::span<const char* const> args,
                           run_settings& settings,
                           std::span<const bool> from_pattern = {},
                           file_identifier identify = nullptr,
                           bool input_is_terminal = true,
                           text_form form = text_form::sjis);

#endif
