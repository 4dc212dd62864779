// The command line's options and file list.
#ifndef TARVO_APP_OPTIONS_H
#define TARVO_APP_OPTIONS_H

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/run_settings.h"
#include "platform/file_io.h"

enum class parse_outcome {
  run,            // settings filled, go on
  run_notice,     // as run, after the notice that the list is full
  usage,          // print the usage text and end with status 0
  help,           // --help: the help text on standard output, status 0
  version,        // --version: the version on standard output, status 0
  edit_refused,   // --edit with -m, --json, --import or not one file: 2
  bad_wait,       // --wait= without a whole number: refused with status 2
  changes_alone,  // --changes without -m, --import or --edit: status 2
  // --import refused with status 2, nothing read (see refusal_text):
  import_twice,  // given more than once
  import_no_document,
  import_with_merge,
  import_with_json,
  import_one_file,  // not exactly one score file
};

// The two lines of the usage text, each ending in CR LF.
extern const std::string_view usage_text;

// What --help prints: the usage line, then a line for each option, each
// ending in LF.
extern const std::string_view help_text;

// What --version prints.
extern const std::string_view version_text;

// What --edit is refused with when it does not go with the rest.
extern const std::string_view edit_refused_text;

// What a --wait= that is no whole number of seconds is refused with.
extern const std::string_view bad_wait_text;

// What a --changes with nothing to change is refused with.
extern const std::string_view changes_alone_text;

// The line an --import that is refused is answered with.
std::string_view import_refusal_text(parse_outcome outcome);

// Tells which file a path reaches (platform::identify_file in the program).
using file_identifier =
    std::optional<platform::file_id> (*)(const std::string&);

// Fills the settings from the arguments (the program's path excluded).
// An argument whose `from_pattern` entry is set, and every argument after
// the first "--", is a file whatever its first byte. --json goes with the
// display and with -m; --changes with -m, --import and --edit. Two arguments
// are the same file when both reach a file and it is one file; when neither
// reaches a file, when their paths are equal with ASCII letters folded.
// Without an `identify`, no path reaches a file.
parse_outcome parse_options(std::span<const char* const> args,
                            run_settings& settings,
                            std::span<const bool> from_pattern = {},
                            file_identifier identify = nullptr);

#endif
