#include "app/entry.h"

#include <span>

#include "app/console.h"
#include "app/display_run.h"
#include "app/merge_run.h"
#include "app/options.h"
#include "text/sjis_texts.h"

int program_entry(int arg_count, const char* const* arg_vector,
                  const bool* from_pattern, run_settings& settings,
                  score_book& working_book, score_book& accumulator,
                  std::FILE* out, std::FILE* err, text_form form) {
  const std::span<const char* const> args(
      arg_vector + 1, static_cast<std::size_t>(arg_count - 1));
  console messages(err, form);
  const std::span<const bool> names(from_pattern + 1, args.size());
  switch (parse_options(args, settings, names, platform::identify_file)) {
    case parse_outcome::usage:
      messages.put(usage_text);
      messages.finish();
      return 0;
    case parse_outcome::run_notice:
      messages.put(texts::too_many_files).put("\n");
      messages.finish();
      break;
    case parse_outcome::run:
      break;
  }
  console listing(out, form);
  if (settings.mode_flags == 0)
    return run_display(settings, working_book, listing, messages);
  return run_merge(settings, working_book, accumulator, listing, messages);
}
