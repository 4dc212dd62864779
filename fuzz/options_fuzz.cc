// parse_options on any argument list (NUL-separated in the input).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "fuzz_check.h"
#include "merge/merge.h"

namespace {

// Splits the input into arguments, parses them once, and holds the result against the settings the
// parser filled in. The checks go by outcome: refusals with usage text and the informational kinds
// leave first, then the edit, changes and import refusals, each recognised by its message. What
// remains is a real run, whose kind must agree with the settings. The order matters, since later
// checks rely on the earlier returns.
std::string folded(std::string_view s) {
  std::string f(s);
  for (char& c : f)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  std::size_t start = 0;
  // Runs one step past the last character so that the last word is added too: empty input gives
  // one empty word, and a trailing NUL gives an empty last word.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\0') {
      words.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  std::vector<const char*> args;
  // The pointers are taken only once words is complete, since growing the vector could move the
  // strings and leave earlier pointers dangling.
  for (const std::string& w : words) args.push_back(w.c_str());
  run_settings settings;
  const parse_result result = parse_options(args, settings);
  const bool refused = result.kind == run_kind::refused;
  const std::string line = message_text(result.refused.line);
  FUZZ_CHECK(settings.wait_seconds >= 0);
  FUZZ_CHECK(refused == (result.refused.status == 2));
  FUZZ_CHECK(refused == !line.empty());
  if (refused && result.refused.with_usage) return 0;
  // Files may be left out only when the list is full.
  FUZZ_CHECK(settings.left_out == 0 || settings.files.size() == max_files);
  if (result.kind == run_kind::usage || result.kind == run_kind::help ||
      result.kind == run_kind::version)
    return 0;
  const bool edit_alone = settings.files.size() == 1 && !settings.json &&
                          !settings.import && settings.mode_flags == 0;
  const bool edit_refused =
      refused && line == message_text(edit_refused_text());
  // Checked in both directions: edit with two files or any merge flag must give this refusal, and
  // edit with one file and nothing else must not.
  FUZZ_CHECK(edit_refused == (settings.edit && !edit_alone));
  if (edit_refused) return 0;
  const bool changes_alone =
      refused && line == message_text(changes_alone_text());
  // If edit is still set here, it stood alone, and the changes refusal must not appear.
  FUZZ_CHECK(changes_alone == (settings.changes && settings.mode_flags == 0 &&
                               !settings.import && !settings.edit));
  if (changes_alone) return 0;
  if (refused) {
    bool import_refused = false;
    for (const import_refusal why :
         {import_refusal::twice, import_refusal::with_merge,
          import_refusal::with_json, import_refusal::one_file})
      import_refused =
          import_refused || line == message_text(import_refusal_text(why));
    // Any refusal that gets this far has to be one of the import messages.
    FUZZ_CHECK(import_refused);
    FUZZ_CHECK(settings.import);
    return 0;
  }
  FUZZ_CHECK(!settings.import ||
             (settings.files.size() == 1 && !settings.import_path.empty() &&
              settings.mode_flags == 0 && !settings.json));
  FUZZ_CHECK(!settings.files.empty() && settings.files.size() <= max_files);
  FUZZ_CHECK(result.list_full == (settings.files.size() == max_files));
  // The kind is the run the settings ask for.
  FUZZ_CHECK(merges(result.kind) == (settings.mode_flags != 0));
  FUZZ_CHECK((result.kind == run_kind::dry_run ||
              result.kind == run_kind::dry_run_json) ==
             ((settings.mode_flags & test_output) != 0));
  FUZZ_CHECK((result.kind == run_kind::json_display ||
              result.kind == run_kind::merge_json ||
              result.kind == run_kind::dry_run_json) == settings.json);
  FUZZ_CHECK((result.kind == run_kind::import) == settings.import);
  FUZZ_CHECK((result.kind == run_kind::edit) == settings.edit);
  FUZZ_CHECK(settings.game >= 0 && settings.game <= 7);
  FUZZ_CHECK((settings.mode_flags & ~15u) == 0);
  // Any other mode flag brings bit 0 with it: 5 passes, 4 alone fails.
  FUZZ_CHECK(settings.mode_flags == 0 || (settings.mode_flags & 1) != 0);
  // Compares each pair once, ignoring ASCII case, so a.scr and A.SCR may not both stay in the
  // list.
  for (std::size_t i = 0; i < settings.files.size(); ++i)
    for (std::size_t j = i + 1; j < settings.files.size(); ++j)
      FUZZ_CHECK(folded(settings.files[i]) != folded(settings.files[j]));
  return 0;
}
