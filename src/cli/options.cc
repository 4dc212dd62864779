#include "cli/options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstddef>
#include <functional>
#include <memory_resource>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "expansion/setargs.h"
#include "merge/merge.h"
#include "output/exit_status.h"
#include "output/offered_command.h"
#include "text/catalog.h"
#include "text/edit_distance.h"
#include "text/sjis_texts.h"

const std::array<option_spec, 12> option_list = {{
    {option_kind::literal, literal_option, "", "", literal_option,
     tr_noop("--literal\tgiven first: take every argument as typed, "
             "expanding no wildcard\n")},
    {option_kind::merge, "-m", "", "[-m[n|u|t]]", "-m -mn -mu -mt -mnu",
     tr_noop(
         "-m\tmerge every file into the first, the target, keeping the best "
         "ten\n"
         "-mn\tmerge, dropping every entry under the games' anonymous name\n"
         "-mu\tmerge, keeping only each player's best entry\n"
         "-mt\tmerge, but print the result instead of writing it (a dry "
         "run)\n")},
    {option_kind::game, "-n", "", "[-n{1-7}]", "-n1 -n2 -n3 -n4 -n5 -n6 -n7",
     tr_noop("-n0, -n8, -n\tall seven games\n")},
    {option_kind::json, "--json", "", "[--json]", "--json",
     tr_noop("--json\tprint the files, or the result of a merge, as one JSON "
             "document\n")},
    {option_kind::changes, "--changes", "", "[--changes]", "--changes",
     tr_noop(
         "--changes\tafter a merge, --import or --edit, list the entries that "
         "enter or leave\n")},
    {option_kind::import, "--import --import=", "DOC", "[--import DOC]",
     "--import",
     tr_noop(
         "--import DOC\twrite the rankings of a JSON document (- for standard "
         "input) into the one SCOREFILE\n"
         "--import=DOC\tthe same\n")},
    {option_kind::edit, "--edit", "", "[--edit]", "--edit",
     tr_noop(
         "--edit\tedit the rankings of the one SCOREFILE in $VISUAL, $EDITOR, "
         "editor or vi\n")},
    {option_kind::wait, "--wait=", "SECONDS", "[--wait=SECONDS]", "--wait=",
     tr_noop("--wait=SECONDS\thow long a write waits for another run's lock "
             "(default 60; 0: not at all)\n")},
    {option_kind::quiet, "-q --quiet", "", "[-q]", "-q --quiet",
     tr_noop("-q, --quiet\tno lines from a merge, --import or --edit that "
             "goes well (faults are told)\n")},
    {option_kind::help, "-h --help", "", "", "-h --help",
     tr_noop("-h, --help\tprint this help and exit\n")},
    {option_kind::version, "--version", "", "", "--version",
     tr_noop("--version\tprint the version and exit\n")},
    {option_kind::end, "--", "", "[--]", "--",
     tr_noop("--\tend the options: every argument after it is a file\n")},
}};

namespace {

constexpr std::string_view usage_banner =
    "tarvo.exe  Ver. 1.40 score file viewer and merger for the seven "
    "solitaire games";

std::string usage_line() {
  std::string line = "usage : tarvo";
  for (const option_spec& o : option_list)
    if (!o.usage.empty()) line.append(" ").append(o.usage);
  return line.append(" SCOREFILE [SCOREFILE..]");
}

// "  OPTION          WHAT\n", the option padded to a column.
void append_help_line(std::string& text, std::string_view option,
                      std::string_view what) {
  constexpr std::size_t column = 16;
  text.append("  ").append(option);
  text.append(option.size() < column ? column - option.size() : 2, ' ');
  text.append(what).append("\n");
}

void append_help_lines(std::string& text, std::string_view lines) {
  while (!lines.empty()) {
    const std::size_t end = lines.find('\n');
    const std::string_view line = lines.substr(0, end);
    const std::size_t tab = line.find('\t');
    append_help_line(text, line.substr(0, tab), line.substr(tab + 1));
    lines.remove_prefix(end + 1);
  }
}

message help_end() {
  // TRANSLATORS: the end of --help; keep the commands as they are.
  return tr(
      "\n"
      "Examples:\n"
      "  tarvo -m mine.scr laptop.scr\n"
      "      merge laptop.scr into mine.scr, the best ten of each game\n"
      "  tarvo -mt --json mine.scr laptop.scr\n"
      "      the same merge as a JSON document, writing nothing (a dry run)\n"
      "\n"
      "The manual: man tarvo\n"
      "\n"
      "Exit status:\n"
      "  0  the run did all it was asked\n"
      "  1  the run failed: nothing written, a file not shown, or standard "
      "output\n"
      "     not written\n"
      "  2  the command line was refused: nothing read or written\n"
      "  3  a merge, import or edit did the rest, but left a file out or read "
      "one\n"
      "     only in part\n");
}

}  // namespace

const std::string& usage_text() {
  static const std::string text =
      std::string(usage_banner) + "\r\n" + usage_line() + "\r\n";
  return text;
}

// Made in UTF-8, then shown in the form, as every message is.
std::string help_text(text_form form, language lang) {
  std::string text = usage_line() + "\n";
  for (const option_spec& o : option_list) {
    if (o.kind == option_kind::game) {
      for (int g = 1; g <= game_count; ++g)
        append_help_line(
            text, "-n" + std::to_string(g),
            message_text(
                tr("only {game}")
                    .with("game",
                          std::string(texts::game_names[g - 1].japanese)),
                lang));
    }
    // TRANSLATORS: the lines of --help are "OPTION<tab>what it does"; keep
    // OPTION and the tab.
    append_help_lines(text, translation(o.help, lang));
  }
  text += message_text(help_end(), lang);
  return words_in_form(text, form);
}

message try_help_text() { return tr("Try 'tarvo --help'."); }

const std::string_view version_line = "tarvo 1.40\n";

message version_text() {
  return tr(
      "shows, merges and repairs the score files of seven solitaire "
      "games");
}

message changes_alone_text() {
  return tr(
      "--changes lists what -m, --import or --edit changes; it does not "
      "go with a display");
}

message edit_refused_text() {
  return tr("--edit takes one score file, without -m, --json or --import");
}

message import_refusal_text(import_refusal why) {
  switch (why) {
    case import_refusal::twice:
      return tr("--import is given twice; it reads one document");
    case import_refusal::with_merge:
      return tr(
          "--import writes the document's rankings; it does not go "
          "with -m");
    case import_refusal::with_json:
      return tr(
          "--import writes the document's rankings; it does not go "
          "with --json");
    case import_refusal::one_file:
      return tr("--import writes one score file: give exactly one");
  }
  return {};
}

message import_took_document_text(const std::string& doc, text_form form) {
  const std::optional<std::string> command =
      offered_command("--import -", {doc}, form);
  // TRANSLATORS: "tarvo --import scores.scr" with standard input from a
  // pipe; {command} is "tarvo --import - scores.scr".
  if (command)
    return tr("--import took {doc} as the document, so no score file is left "
              "to write it into; to read standard input into {doc}: "
              "{command}")
        .with_path("doc", doc)
        .with_path("command", *command);
  return tr("--import took {doc} as the document, so no score file is left "
            "to write it into; to read standard input into {doc}, give "
            "--import - and then {doc}")
      .with_path("doc", doc);
}

message left_out_text(std::size_t count, const std::string& first, bool merge) {
  // TRANSLATORS: more than 32 files were given; {path} is the first of
  // those left out.
  message m =
      count == 1
          ? (merge ? tr("{count} file left out, from {path} on; merge them in "
                        "a second run")
                   : tr("{count} file left out, from {path} on; show them in "
                        "a second run"))
          : (merge ? tr("{count} files left out, from {path} on; merge them "
                        "in a second run")
                   : tr("{count} files left out, from {path} on; show them "
                        "in a second run"));
  return m.with("count", static_cast<long long>(count))
      .with_path("path", first);
}

namespace {

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// What the list compares a path by: the file it reaches, or, when it
// reaches none, the path with its ASCII letters made small, and a hash of
// that.
struct path_key {
  std::optional<platform::file_id> file;
  std::string folded;

  // `path` views one of the argument list's C strings, so a NUL follows
  // it.
  path_key(std::string_view path, file_identifier identify) {
    if (identify != nullptr) file = identify(path.data());
    if (file) return;
    folded = path;
    for (char& c : folded) c = ascii_lower(c);
  }
  bool operator==(const path_key& other) const {
    if (file || other.file) return file == other.file;
    return folded == other.folded;
  }
};

// Keys equal only with their files, or with their folded paths, so either
// alone makes the hash: a long list of files is looked up in constant time.
struct path_key_hash {
  std::size_t operator()(const path_key& key) const {
    if (!key.file) return std::hash<std::string>{}(key.folded);
    return std::hash<std::uint64_t>{}(key.file->device * 0x9e3779b97f4a7c15U ^
                                      key.file->inode);
  }
};
using path_keys = std::pmr::unordered_set<path_key, path_key_hash>;

// The first of the blank-separated spellings in `words`, taken off them.
std::string_view next_spelling(std::string_view& words) {
  const std::string_view word = words.substr(0, words.find(' '));
  words.remove_prefix(std::min(words.size(), word.size() + 1));
  return word;
}

// The option of the list an argument spells, or null.
const option_spec* find_option(std::string_view text) {
  for (const option_spec& o : option_list) {
    std::string_view words = o.spellings;
    while (!words.empty()) {
      const std::string_view word = next_spelling(words);
      const bool attached = o.kind == option_kind::merge ||
                            o.kind == option_kind::game || word.ends_with('=');
      if (attached ? text.starts_with(word) : text == word) return &o;
    }
  }
  return nullptr;
}

// What follows the spelling of `o` that ends in "=" and begins `text`, or
// nothing when none does.
std::optional<std::string_view> attached_value(const option_spec& o,
                                               std::string_view text) {
  for (std::string_view words = o.spellings; !words.empty();) {
    const std::string_view word = next_spelling(words);
    if (word.ends_with('=') && text.starts_with(word))
      return text.substr(word.size());
  }
  return std::nullopt;
}

// The first letter after -m that is not n, u or t, in either case, or
// npos.
std::size_t wrong_merge_letter(std::string_view letters) {
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const char c = ascii_lower(letters[i]);
    if (c != 'n' && c != 'u' && c != 't') return i;
  }
  return std::string_view::npos;
}

// -m followed by n, u and t adds their bits (no other letter gets here).
std::uint16_t merge_flags(std::string_view letters) {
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

// Why -m with other letters is refused; a letter beside t on the keyboard
// was most likely meant as t.
message merge_slip(std::string_view text, std::size_t at) {
  const std::string_view letters = text.substr(2);
  // A byte beyond ASCII is part of a character: the rest is named.
  const std::string_view letter = static_cast<unsigned char>(letters[at]) < 0x80
                                      ? letters.substr(at, 1)
                                      : letters.substr(at);
  const std::string quoted = "\"" + std::string(letter) + "\"";
  const char c = ascii_lower(letters[at]);
  const bool has_t = letters.find_first_of("tT") != std::string_view::npos;
  if ((c == 'r' || c == 'y' || c == 'f' || c == 'g') && !has_t) {
    std::string meant(text);
    meant[2 + at] = 't';
    if (wrong_merge_letter(std::string_view(meant).substr(2)) ==
        std::string_view::npos)
      return tr("{given}: -m takes the letters n, u and t, not {letter}; did "
                "you mean {meant}?")
          .with_path("given", std::string(text))
          .with_path("letter", quoted)
          .with_path("meant", meant);
  }
  return tr("{given}: -m takes the letters n, u and t, not {letter}")
      .with_path("given", std::string(text))
      .with_path("letter", quoted);
}

// Why a later -m that drops an earlier one's t is refused: it starts over,
// and the dry run asked for would write. The form meant has the letters of
// both.
message dropped_dry_run(std::string_view earlier, std::string_view later) {
  std::string meant = "-m";
  for (const std::string_view letters : {earlier.substr(2), later.substr(2)})
    for (const char c : letters)
      if (meant.find(ascii_lower(c), 2) == std::string::npos)
        meant.push_back(ascii_lower(c));
  // TRANSLATORS: {later} and {earlier} are two -m options, {meant} the
  // one with the letters of both.
  return tr("{later} after {earlier}: a later -m starts over and would "
            "write what {earlier} only prints; give the letters in one: "
            "{meant}")
      .with_path("later", std::string(later))
      .with_path("earlier", std::string(earlier))
      .with_path("meant", meant);
}

// A long spelling of the list (an "=" one without it) within two edits of
// the name of a long option typed wrong, and the form meant: with the
// value typed, or the value's name, after a spelling that takes one. ""
// where none is that close, or the name holds what no keyboard slip types
// (a control byte, a character beyond ASCII), which is then named alone.
std::string nearest_long_option(std::string_view word) {
  const std::size_t equals = word.find('=');
  const std::string_view name = word.substr(0, equals);
  if (!name.starts_with("--") ||
      std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' ||
               static_cast<unsigned char>(c) >= 0x7f;
      }))
    return "";
  constexpr std::size_t most = 2;
  const bool valued = equals != std::string_view::npos;
  // The distance, then whether the spelling takes a value where none was
  // typed or the other way round: of --import and --import=, the one typed.
  std::pair<std::size_t, bool> best = {most + 1, false};
  std::string meant;
  for (const option_spec& o : option_list) {
    for (std::string_view words = o.spellings; !words.empty();) {
      const std::string_view spelling = next_spelling(words);
      const bool takes_value = spelling.ends_with('=');
      const std::string_view bare =
          spelling.substr(0, spelling.size() - (takes_value ? 1 : 0));
      if (!bare.starts_with("--") || bare.size() == 2) continue;
      const std::pair<std::size_t, bool> here = {
          edit_distance(name, bare, most), takes_value != valued};
      if (here >= best) continue;
      best = here;
      meant = std::string(spelling);
      if (takes_value) meant += valued ? word.substr(equals + 1) : o.value;
    }
  }
  return meant;
}

// The right form of a word that spells an option in the wrong case, with
// one dash for two, or (a long one) a key or two wrong, or "".
std::string meant_option(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ascii_lower(c);
  std::vector<std::string> tries = {lower};
  if (!text.starts_with("--") && text.size() > 2) tries.push_back("-" + lower);
  for (const std::string& word : tries) {
    if (word == text) continue;
    const option_spec* o = find_option(word);
    if (o == nullptr) continue;
    if (o->kind == option_kind::merge &&
        wrong_merge_letter(std::string_view(word).substr(2)) !=
            std::string_view::npos)
      continue;
    return word;
  }
  for (const std::string& word : tries)
    if (std::string meant = nearest_long_option(word); !meant.empty())
      return meant;
  return "";
}

// Why an argument that begins with "-" and is no option of the list is
// refused. `next` is the argument after it, if any.
message unknown_slip(std::string_view text, const char* next) {
  const std::string_view name = text.substr(0, text.find('='));
  for (const option_spec& o : option_list) {
    const std::string_view words = o.spellings;
    // A value given after a blank instead of "=".
    if (words == std::string(name) + "=" && name == text) {
      std::string value(o.value);
      if (next != nullptr && *next != '\0' && *next != '-') value = next;
      return tr("{option} takes its value after \"=\": {meant}")
          .with_path("option", std::string(name))
          .with_path("meant", std::string(name) + "=" + value);
    }
    // A value given to an option that takes none.
    if (name != text && o.value.empty() && find_option(name) == &o &&
        o.kind != option_kind::merge && o.kind != option_kind::game)
      return tr("{given}: {option} takes no value")
          .with_path("given", std::string(text))
          .with_path("option", std::string(name));
  }
  if (const std::string meant = meant_option(text); !meant.empty())
    return tr("unknown option {given}; did you mean {meant}?")
        .with_path("given", std::string(text))
        .with_path("meant", meant);
  return tr("unknown option {given}").with_path("given", std::string(text));
}

// Blanks, a sign and digits up to the first non-digit, as atoi reads them;
// anything outside 0-7 selects all games.
int game_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(value * 10 + (text[i] - '0'), static_cast<long>(INT_MAX));
  if (negative) value = -value;
  return value >= 0 && value <= game_count ? static_cast<int>(value) : 0;
}

// The seconds of --wait=SECONDS: digits only, at most INT_MAX; false for
// anything else.
bool wait_seconds(std::string_view digits, int& seconds) {
  if (digits.empty() || digits.size() > 10) return false;
  long long value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > INT_MAX) return false;
  seconds = static_cast<int>(value);
  return true;
}

// --import DOC or --import=DOC; DOC is the next argument whatever it is.
// Returns false when --import was given before.
bool take_import(const option_spec& option, std::span<const char* const> args,
                 std::size_t& i, run_settings& settings) {
  const bool first = !settings.import;
  settings.import = true;
  if (const auto value = attached_value(option, args[i]))
    settings.import_path = *value;
  else if (i + 1 < args.size())
    settings.import_path = args[++i];
  return first;
}

// An option that cannot be read: the way to the help and the usage follow.
parse_result slip(message why) {
  return {run_kind::refused, {status_refused, std::move(why), true}, false};
}

// Options that do not go together.
parse_result refuse(message why) {
  return {run_kind::refused, {status_refused, std::move(why), false}, false};
}

// What is refused of an --import: one document, and one file to write it
// to, by itself.
std::optional<parse_result> check_import(const run_settings& settings,
                                         bool twice, bool input_is_terminal,
                                         text_form form) {
  if (twice) return refuse(import_refusal_text(import_refusal::twice));
  if (settings.import_path.empty())
    return slip(
        tr("--import needs a document: --import DOC, - for standard input"));
  if (settings.mode_flags != 0)
    return refuse(import_refusal_text(import_refusal::with_merge));
  if (settings.json)
    return refuse(import_refusal_text(import_refusal::with_json));
  // "... | tarvo --import scores.scr": the "-" forgotten.
  if (settings.files.empty() && !input_is_terminal &&
      settings.import_path != "-")
    return refuse(import_took_document_text(settings.import_path, form));
  if (settings.files.size() != 1)
    return refuse(import_refusal_text(import_refusal::one_file));
  return std::nullopt;
}

// The run the settings of a command line that is not refused ask for.
run_kind kind_of(const run_settings& settings) {
  if (settings.edit) return run_kind::edit;
  if (settings.import) return run_kind::import;
  if (settings.mode_flags == 0)
    return settings.json ? run_kind::json_display : run_kind::display;
  if ((settings.mode_flags & test_output) != 0)
    return settings.json ? run_kind::dry_run_json : run_kind::dry_run;
  return settings.json ? run_kind::merge_json : run_kind::merge;
}

// Lists the path unless it is listed already; beyond max_files it is
// counted as left out. `keys` holds what each path met so far compares by.
void add_file(std::string_view path, run_settings& settings, path_keys& keys,
              file_identifier identify) {
  if (!keys.emplace(path, identify).second) return;
  if (settings.files.size() < max_files) {
    settings.files.emplace_back(path);
    return;
  }
  if (settings.left_out++ == 0) settings.first_left_out = path;
}

bool one_digit(std::string_view text) {
  return text.size() == 1 && text[0] >= '0' && text[0] <= '9';
}

}  // namespace

parse_result parse_options(std::span<const char* const> args,
                           run_settings& settings,
                           std::span<const bool> from_pattern,
                           file_identifier identify, bool input_is_terminal,
                           text_form form) {
  bool options_ended = false;
  bool import_twice = false;
  std::string_view dry_run;  // the -m that asked for one
  // The keys of a usual command line fit on the stack, spared the heap.
  std::array<std::byte, 8192> key_space;
  std::pmr::monotonic_buffer_resource key_pool(key_space.data(),
                                               key_space.size());
  path_keys keys(&key_pool);
  keys.reserve(args.size());
  settings.files.reserve(max_files);
  const auto a_name = [&](std::size_t i) {
    return i < from_pattern.size() && from_pattern[i];
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view text = args[i];
    if (options_ended || a_name(i) || text.empty() || text[0] != '-') {
      add_file(text, settings, keys, identify);
      continue;
    }
    if (text.size() == 1) continue;
    const option_spec* option = find_option(text);
    const char* next = i + 1 < args.size() ? args[i + 1] : nullptr;
    if (option == nullptr) return slip(unknown_slip(text, next));
    switch (option->kind) {
      case option_kind::literal:
        // Anywhere else the expansion took the wildcards all the same.
        if (i != 0)
          return slip(
              tr("--literal goes first, before every other argument: the "
                 "wildcards are expanded before the options are read"));
        break;
      case option_kind::merge:
        if (const std::size_t at = wrong_merge_letter(text.substr(2));
            at != std::string_view::npos)
          return slip(merge_slip(text, at));
        settings.mode_flags = merge_flags(text.substr(2));
        if ((settings.mode_flags & test_output) != 0)
          dry_run = text;
        else if (!dry_run.empty())
          return slip(dropped_dry_run(dry_run, text));
        break;
      case option_kind::game:
        // -n 2 would list a file named 2 and show every game.
        if (text.size() == 2 && next != nullptr && !a_name(i + 1) &&
            one_digit(next))
          return slip(tr("{given}: the game goes in the same word: write "
                         "{meant}")
                          .with_path("given", "-n " + std::string(next))
                          .with_path("meant", "-n" + std::string(next)));
        settings.game = game_number(text.substr(2));
        break;
      case option_kind::json:
        settings.json = true;
        break;
      case option_kind::changes:
        settings.changes = true;
        break;
      case option_kind::import:
        import_twice = !take_import(*option, args, i, settings) || import_twice;
        break;
      case option_kind::edit:
        settings.edit = true;
        break;
      case option_kind::quiet:
        settings.quiet = true;
        break;
      case option_kind::wait:
        if (!wait_seconds(attached_value(*option, text).value_or(""),
                          settings.wait_seconds))
          return slip(tr("{given}: --wait= takes a whole number of seconds, "
                         "such as --wait=60")
                          .with_path("given", std::string(text)));
        break;
      case option_kind::help:
        return {run_kind::help, {}, false};
      case option_kind::version:
        return {run_kind::version, {}, false};
      case option_kind::end:
        options_ended = true;
        break;
    }
  }
  if (settings.edit && (settings.json || settings.import ||
                        settings.mode_flags != 0 || settings.files.size() != 1))
    return refuse(edit_refused_text());
  if (settings.changes && settings.mode_flags == 0 && !settings.import &&
      !settings.edit)
    return refuse(changes_alone_text());
  if (settings.import)
    if (std::optional<parse_result> refused =
            check_import(settings, import_twice, input_is_terminal, form))
      return std::move(*refused);
  if (settings.files.empty()) return {run_kind::usage, {}, false};
  return {kind_of(settings), {}, settings.files.size() == max_files};
}
