// The command line's options and file list.
#ifndef TARVO_APP_OPTIONS_H
#define TARVO_APP_OPTIONS_H

#include <span>
#include <string_view>

#include "app/run_settings.h"

enum class parse_outcome {
  run,         // settings filled, go on
  run_notice,  // as run, after the notice that the list is full
  usage,       // print the usage text and end with status 0
};

// The two lines of the usage text, each ending in CR LF.
extern const std::string_view usage_text;

// Fills the settings from the arguments (the program's path excluded).
parse_outcome parse_options(std::span<const char* const> args,
                            run_settings& settings);

#endif
