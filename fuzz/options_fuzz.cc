// parse_options on any argument list (NUL-separated in the input).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"
#include "fuzz_check.h"

namespace {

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
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\0') {
      words.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  std::vector<const char*> args;
  for (const std::string& w : words) args.push_back(w.c_str());
  run_settings settings;
  const parse_outcome outcome = parse_options(args, settings);
  FUZZ_CHECK(settings.wait_seconds >= 0);
  if (outcome == parse_outcome::slip) {
    FUZZ_CHECK(!settings.slip.empty());
    return 0;
  }
  FUZZ_CHECK(settings.left_out == 0 || settings.files.size() == max_files);
  if (outcome == parse_outcome::usage || outcome == parse_outcome::help ||
      outcome == parse_outcome::version)
    return 0;
  const bool edit_alone = settings.files.size() == 1 && !settings.json &&
                          !settings.import && settings.mode_flags == 0;
  FUZZ_CHECK((outcome == parse_outcome::edit_refused) ==
             (settings.edit && !edit_alone));
  if (outcome == parse_outcome::edit_refused) return 0;
  FUZZ_CHECK((outcome == parse_outcome::changes_alone) ==
             (settings.changes && settings.mode_flags == 0 &&
              !settings.import && !settings.edit));
  if (outcome == parse_outcome::changes_alone) return 0;
  if (!import_refusal_text(outcome).empty()) {
    FUZZ_CHECK(settings.import);
    return 0;
  }
  FUZZ_CHECK(!settings.import ||
             (settings.files.size() == 1 && !settings.import_path.empty() &&
              settings.mode_flags == 0 && !settings.json));
  FUZZ_CHECK(!settings.files.empty() && settings.files.size() <= max_files);
  FUZZ_CHECK((outcome == parse_outcome::run_notice) ==
             (settings.files.size() == max_files));
  FUZZ_CHECK(settings.game >= 0 && settings.game <= 7);
  FUZZ_CHECK((settings.mode_flags & ~15u) == 0);
  FUZZ_CHECK(settings.mode_flags == 0 || (settings.mode_flags & 1) != 0);
  for (std::size_t i = 0; i < settings.files.size(); ++i)
    for (std::size_t j = i + 1; j < settings.files.size(); ++j)
      FUZZ_CHECK(folded(settings.files[i]) != folded(settings.files[j]));
  return 0;
}
