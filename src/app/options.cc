/*
 * Turns the command line into run_settings and an outcome that says whether to run, print a text
 * or refuse. parse_options walks the arguments once from left to right, filling the settings
 * through small helpers. Checks on combinations wait until the walk is over, so the order of
 * options does not matter to them. Files are listed once each and up to max_files, with `keys`
 * kept in step with settings.files to find repeats.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

const std::string_view usage_text =
    "tarvo.exe  Ver. 1.40 score file viewer and merger for the seven "
    "solitaire games\r\n"
    "usage : tarvo [-m[n|u|t]] [-n{1-7}] [--json] [--import DOC] [--edit] "
    "[--wait=SECONDS] [--] SCOREFILE [SCOREFILE..]\r\n";

const std::string_view help_text =
    "usage : tarvo [-m[n|u|t]] [-n{1-7}] [--json] [--import DOC] [--edit] "
    "[--wait=SECONDS] [--] SCOREFILE [SCOREFILE..]\n"
    "  -n1 ... -n7     only that game (-n0, -n8 or -n alone: all seven)\n"
    "  -m              merge every file into the first, the target, keeping "
    "the best ten\n"
    "  -mn             merge, dropping every entry under the games' anonymous "
    "name\n"
    "  -mu             merge, keeping only each player's best entry\n"
    "  -mt             merge, but print the result instead of writing it "
    "(a dry run)\n"
    "  --json          print the files, or the result of -mt, as one JSON "
    "document\n"
    "  --wait=SECONDS  how long a write waits for another run's lock "
    "(default 60)\n"
    "  --import DOC    write the rankings of a JSON document (- for standard "
    "input) into the one SCOREFILE\n"
    "  --edit          edit the rankings of the one SCOREFILE in $VISUAL, "
    "$EDITOR, editor or vi\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "  --              end the options: every argument after it is a file\n";

const std::string_view version_text =
    "tarvo 1.40\n"
    "shows, merges and repairs the score files of seven solitaire games\n";

const std::string_view json_with_merge_text =
    "tarvo: --json goes with -m only in a dry run (-mt)\n";

const std::string_view edit_refused_text =
    "tarvo: --edit takes one score file, without -m, --json or --import\n";

const std::string_view bad_wait_text =
    "tarvo: --wait= takes a whole number of seconds, such as --wait=60\n";

std::string_view import_refusal_text(parse_outcome outcome) {
  switch (outcome) {
    case parse_outcome::import_twice:
      return "tarvo: --import is given twice; it reads one document\n";
    case parse_outcome::import_no_document:
      return "tarvo: --import needs a document: --import DOC, - for standard "
             "input\n";
    case parse_outcome::import_with_merge:
      return "tarvo: --import writes the document's rankings; it does not go "
             "with -m\n";
    case parse_outcome::import_with_json:
      return "tarvo: --import writes the document's rankings; it does not go "
             "with --json\n";
    case parse_outcome::import_one_file:
      return "tarvo: --import writes one score file: give exactly one\n";
    default:
      // Outcomes that are no import refusal have no text here.
      return "";
  }
}

namespace {

// Works on ASCII alone, whatever the locale; other bytes are returned as they are.
char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// What the list compares a path by: the file it reaches, or, when it
// reaches none, the path with its ASCII letters made small, and a hash of
// that.
struct path_key {
  std::optional<platform::file_id> file;
  std::string folded;
  std::size_t hash = 0;

  path_key(std::string_view path, file_identifier identify) {
    if (identify != nullptr) file = identify(std::string(path));
    // The folded path and the hash stay empty for a file that was found, since comparison then
    // goes by the file alone.
    if (file) return;
    folded = path;
    for (char& c : folded) c = ascii_lower(c);
    hash = std::hash<std::string>{}(folded);
  }
  bool operator==(const path_key& other) const {
    // A path that reaches a file never equals one that reaches none, even when they are spelled
    // alike.
    if (file || other.file) return file == other.file;
    // The hash is compared first, so most unequal paths are told apart without comparing their
    // text.
    return hash == other.hash && folded == other.folded;
  }
};

// -m followed by letters: n, u and t add their bits; others are ignored.
std::uint16_t merge_flags(std::string_view letters) {
  // merge_run is set whatever letters follow, so a bare -m counts as a merge.
  std::uint16_t flags = merge_run;
  for (const char c : letters) {
    switch (ascii_lower(c)) {
      case 'n':
        flags |= drop_no_name;
        break;
      case 'u':
        flags |= one_per_name;
        break;
      case 't':
        flags |= test_output;
        break;
      default:
        break;
    }
  }
  return flags;
}

// Blanks, a sign and digits up to the first non-digit, as atoi reads them;
// anything outside 0-7 selects all games.
int game_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  bool negative = false;
  // The sign is stepped over either way; only "-" makes the value negative.
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(value * 10 + (text[i] - '0'), static_cast<long>(INT_MAX));
  if (negative) value = -value;
  // "3x" gives 3, while "12" and "-3" fall outside and give 0, the same as no number at all.
  return value >= 0 && value <= game_count ? static_cast<int>(value) : 0;
}

// The seconds of --wait=SECONDS: digits only, at most INT_MAX; false for
// anything else.
bool wait_seconds(std::string_view digits, int& seconds) {
  // Ten digits are enough for INT_MAX and always fit in a long long, so the sum below cannot
  // overflow. Leading zeros count towards the ten.
  if (digits.empty() || digits.size() > 10) return false;
  long long value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > INT_MAX) return false;
  // Set only on success; a refused text leaves the caller's value alone.
  seconds = static_cast<int>(value);
  return true;
}

// --import DOC or --import=DOC; DOC is the next argument whatever it is.
// Returns false when --import was given before.
bool take_import(std::span<const char* const> args, std::size_t& i,
                 run_settings& settings) {
  constexpr std::string_view option = "--import";
  const std::string_view text = args[i];
  const bool first = !settings.import;
  settings.import = true;
  // The caller lets in only "--import" itself and texts starting with "--import=", so a longer
  // text has its "=" at index 8: "--import=a.json" gives "a.json". "--import=" gives an empty
  // path, which check_import refuses.
  if (text.size() > option.size())
    settings.import_path = text.substr(option.size() + 1);  // after "="
  else if (i + 1 < args.size())
    settings.import_path = args[++i];
  return first;
}

// What is refused of an --import: one document, and one file to write it
// to, by itself.
parse_outcome check_import(const run_settings& settings, bool twice) {
  // The first reason that applies is the one reported, so a second --import hides the others.
  if (twice) return parse_outcome::import_twice;
  if (settings.import_path.empty()) return parse_outcome::import_no_document;
  if (settings.mode_flags != 0) return parse_outcome::import_with_merge;
  if (settings.json) return parse_outcome::import_with_json;
  if (settings.files.size() != 1) return parse_outcome::import_one_file;
  return parse_outcome::run;
}

// Returns true when the list has just become full. `keys` holds the folded
// form of each listed path.
bool add_file(std::string_view path, run_settings& settings,
              std::vector<path_key>& keys, file_identifier identify) {
  // Once the list is full, further files are dropped before they are even identified.
  if (settings.files.size() == max_files) return false;
  path_key key(path, identify);
  // A repeat is dropped and the first spelling stays. Two names of one existing file count as a
  // repeat, and so do "A.SCR" and "a.scr" when neither exists.
  if (std::find(keys.begin(), keys.end(), key) != keys.end()) return false;
  // Pushed together with the path, so that both lists keep the same length.
  keys.push_back(std::move(key));
  settings.files.emplace_back(path);
  return settings.files.size() == max_files;
}

}  // namespace

// Returns at once on --help, --version, a bad --wait or an unknown option, so whichever of these
// comes first decides. The settings may then be filled only in part.
parse_outcome parse_options(std::span<const char* const> args,
                            run_settings& settings,
                            std::span<const bool> from_pattern,
                            file_identifier identify) {
  bool full = false;
  bool options_ended = false;
  bool import_twice = false;
  std::vector<path_key> keys;
  keys.reserve(max_files);
  settings.files.reserve(max_files);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view text = args[i];
    // A name that came from a pattern is a file even when it starts with "-". Arguments past the
    // end of from_pattern count as typed.
    const bool a_name = i < from_pattern.size() && from_pattern[i];
    // The test for an empty text comes before text[0] is read; an empty argument is taken as a
    // file.
    if (options_ended || a_name || text.empty() || text[0] != '-') {
      // add_file stands on the left so that it runs even when `full` is already true.
      full = add_file(text, settings, keys, identify) || full;
      continue;
    }
    // A lone "-" is ignored, and text[1] exists from here on.
    if (text.size() == 1) continue;
    if (text == "--json") {
      settings.json = true;
      continue;
    }
    if (text == "--edit") {
      settings.edit = true;
      continue;
    }
    if (text == "--import" || text.starts_with("--import=")) {
      // take_import must run for each --import to step over its document, so it too stands before
      // the "||".
      import_twice = !take_import(args, i, settings) || import_twice;
      continue;
    }
    if (text.starts_with("--wait=")) {
      if (!wait_seconds(text.substr(7), settings.wait_seconds))
        return parse_outcome::bad_wait;
      continue;
    }
    if (text == "--help") return parse_outcome::help;
    if (text == "--version") return parse_outcome::version;
    if (text == "--") {
      options_ended = true;
      continue;
    }
    // A later -m replaces the flags of an earlier one: "-mn -mu" keeps only what -mu sets. The
    // same holds for -n. Unknown long options have "-" at text[1] and end in the usage text.
    if (text[1] == 'm')
      settings.mode_flags = merge_flags(text.substr(2));
    else if (text[1] == 'n')
      settings.game = game_number(text.substr(2));
    else
      return parse_outcome::usage;
  }
  // Repeats are already gone from the list, so one file named twice still counts as one here. This
  // check comes first, so --edit with --import is reported as a refused edit.
  if (settings.edit && (settings.json || settings.import ||
                        settings.mode_flags != 0 || settings.files.size() != 1))
    return parse_outcome::edit_refused;
  if (settings.json && settings.mode_flags != 0 &&
      (settings.mode_flags & test_output) == 0)
    return parse_outcome::json_with_merge;
  // Checked before the empty list below, so an import without a file gets its own refusal instead
  // of the usage text.
  if (settings.import) return check_import(settings, import_twice);
  if (settings.files.empty()) return parse_outcome::usage;
  // A full list still runs, with a notice first.
  return full ? parse_outcome::run_notice : parse_outcome::run;
}
