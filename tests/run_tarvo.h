// Running the built program in a scratch directory, for the end-to-end tests.
#ifndef TARVO_TESTS_RUN_TARVO_H
#define TARVO_TESTS_RUN_TARVO_H

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "score/score_entry.h"

// Whether this build runs under AddressSanitizer, which needs /proc and
// brings memory of its own.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool sanitized = true;
#else
inline constexpr bool sanitized = false;
#endif
#else
inline constexpr bool sanitized = false;
#endif

struct run_result {
  std::string out;
  std::string err;
  int status = -1;       // exit status, or -1 when the program did not exit
  int signal = 0;        // the signal that ended it, if one did
  long max_rss_kib = 0;  // its peak resident memory (of the prefix, if any)
};

// A fresh directory, removed with everything in it at the end of the test.
class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // The names in the directory, sorted, "." and ".." left out.
  std::vector<std::string> names() const;

 private:
  std::string path_;
};

// Variables for a run (the locale, the editor); an empty value unsets the
// variable.
using environment = std::vector<std::pair<std::string, std::string>>;

// Runs tarvo with the arguments in `cwd`; `prefix` is put before the program
// (strace, for instance). Standard output goes to `stdout_path` when given.
// The program runs with LC_ALL=C, so that it writes Shift-JIS whatever the
// caller's locale, unless `env` says otherwise. It reads `stdin_fd`, or
// /dev/null where that is -1, in a session of its own: without a
// controlling terminal, unless `stdin_fd` is a terminal, which then is it.
run_result run_tarvo(const std::string& cwd,
                     const std::vector<std::string>& args,
                     const std::vector<std::string>& prefix = {},
                     const std::string& stdout_path = "",
                     const environment& env = {{"LC_ALL", "C"}},
                     int stdin_fd = -1);

// A run started and not yet waited for; its output goes to files.
struct started_run {
  pid_t pid = -1;
  std::string out_file;
  std::string err_file;
};

// Starts tarvo as run_tarvo does, without waiting for it.
started_run start_tarvo(const std::string& cwd,
                        const std::vector<std::string>& args,
                        const environment& env = {{"LC_ALL", "C"}},
                        const std::vector<std::string>& prefix = {});
// Waits for it, reads its output and removes the files.
run_result wait_tarvo(const started_run& run);
// What it has written to standard error so far.
std::string error_output_so_far(const started_run& run);

// The bytes converted by iconv(3) from one encoding to another; a test
// fails where iconv refuses them.
std::string iconv_bytes(const std::string& in, const char* from,
                        const char* to);

// Score files made with the program's own writer.
std::string score_file_bytes_of(const score_book& book);
score_book book_of(const std::string& bytes);
// A file whose records were written with key bytes of its own, as another
// program writes them.
std::string file_with_own_keys(const score_book& book);

// A book whose every entry is distinct: game g, rank r scores 900 - 10r + g.
score_book sample_book(const std::string& name_prefix);
// An entry of these stored bytes, NULs and all: at most the 16 bytes of a
// name and the 9 of a date, the rest of each field NUL.
score_entry entry(std::string_view name, int score, int time = 100,
                  std::string_view date = "'26/12/20");

// The book less the records `lost` (numbered from 0) and those from `end`
// on, as reading a damaged file gives it: in each game the later entries
// move up, and empty entries end it.
score_book without(const score_book& book, const std::vector<int>& lost,
                   int end = 70);
// The numbers from `from` to `to`, `to` left out.
std::vector<int> range(int from, int to);

// The C library's text for the errno value, which tarvo gives in English
// after a path: the tests hold tarvo to it, never to words of their own.
std::string error_text(int error);

// What the name itself is, a link not followed; a failure fails the test.
struct stat stat_of(const std::string& path);

// DIR/tarvo-edit-XXXXXX.json, six letters or digits in place of the Xs.
bool is_edit_file_name(const std::string& path, const std::string& dir);

#endif
