/*
 * Runs the tarvo binary as a child process inside a scratch directory and hands back its output,
 * exit status, signal and peak memory, and builds the score files and books that tests compare.
 * Each run's output is captured in temporary files rather than pipes, so the parent can wait first
 * and read afterwards without the child blocking on a full pipe. These files are made in the
 * parent of the working directory, so a listing of the scratch directory does not show them. A run
 * that is only started must later be waited for, which reaps the child and removes its capture
 * files.
 */
#include "run_tarvo.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "score/record.h"
#include "score/score_codec.h"

namespace {

// Reads from the descriptor's current offset, so a caller must rewind a file first. A read error
// ends the loop just as end of file does.
std::string slurp_fd(int fd) {
  std::string s;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    s.append(buf, static_cast<std::size_t>(n));
  }
  return s;
}

// lstat keeps symbolic links from being followed: the link is unlinked and its target left alone.
// A path that does not exist is passed over.
void remove_tree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    // A test may have taken permissions away; without them the directory could be neither listed
    // nor emptied.
    chmod(path.c_str(), 0700);
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") remove_tree(path + "/" + n);
      }
      closedir(d);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

}  // namespace

scratch_dir::scratch_dir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ =
      std::string(tmp != nullptr ? tmp : "/tmp") + "/tarvo-test-XXXXXX";
  // mkdtemp fills in the X's in place, so templ holds the real path only after the call.
  if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = templ;
}

scratch_dir::~scratch_dir() { remove_tree(path_); }

void scratch_dir::write(const std::string& name,
                        const std::string& bytes) const {
  std::ofstream f(file(name), std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + name);
}

std::string scratch_dir::read(const std::string& name) const {
  std::ifstream f(file(name), std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + name);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

bool scratch_dir::exists(const std::string& name) const {
  struct stat st;
  return lstat(file(name).c_str(), &st) == 0;
}

// Sorted, because readdir gives no fixed order and tests compare one listing with another.
std::vector<std::string> scratch_dir::names() const {
  std::vector<std::string> v;
  if (DIR* d = opendir(path_.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") v.push_back(n);
    }
    closedir(d);
  }
  std::sort(v.begin(), v.end());
  return v;
}

namespace {

// Forks and runs tarvo in `cwd` with its output on the given descriptors,
// reading `in_fd`, or /dev/null where that is -1.
pid_t exec_tarvo(const std::string& cwd, const std::vector<std::string>& args,
                 const std::vector<std::string>& prefix, int in_fd, int out_fd,
                 int err_fd, const environment& env) {
  std::vector<std::string> words = prefix;
  words.push_back(TARVO_BINARY);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must be complete before this loop; growing it
  // later could move them.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    // The child leaves by _exit, so it neither flushes output buffers copied from the test process
    // nor runs its exit handlers. A failed setup shows up as status 126, a failed exec as 127.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    dup2(in_fd >= 0 ? in_fd : open("/dev/null", O_RDONLY), 0);
    // A session of its own: the run has no controlling terminal but a
    // terminal it is given as standard input.
    if (setsid() == -1) _exit(126);
    if (isatty(0) == 1 && ioctl(0, TIOCSCTTY, 0) != 0) _exit(126);
    for (const char* name :
         {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG", "LANGUAGE"})
      unsetenv(name);
    // An empty value removes the variable instead of setting it to nothing, so {"VISUAL", ""}
    // hides one inherited from the test's own environment.
    for (const auto& [name, value] : env) {
      if (!value.empty())
        setenv(name.c_str(), value.c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    // LeakSanitizer cannot run under a tracer such as strace.
    if (!prefix.empty()) {
      const char* options = std::getenv("ASAN_OPTIONS");
      const std::string with =
          std::string(options != nullptr ? options : "") + ":detect_leaks=0";
      setenv("ASAN_OPTIONS", with.c_str(), 1);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// wait4 reports the usage of this one child, not of all children so far. An exit with 3 gives
// status 3 and signal 0; death by signal 9 gives status -1 and signal 9.
void wait_for(pid_t pid, run_result& r) {
  int wstatus = 0;
  rusage usage{};
  wait4(pid, &wstatus, 0, &usage);
  r.max_rss_kib = usage.ru_maxrss;
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  r.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
}

// A file that cannot be opened reads as empty here, where scratch_dir::read throws.
std::string read_whole(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace

run_result run_tarvo(const std::string& cwd,
                     const std::vector<std::string>& args,
                     const std::vector<std::string>& prefix,
                     const std::string& stdout_path, const environment& env,
                     int stdin_fd) {
  std::string out_file = cwd + "/../" + "tarvo-out-XXXXXX";
  std::string err_file = cwd + "/../" + "tarvo-err-XXXXXX";
  // A given stdout_path is opened without O_CREAT, so it must already exist, as /dev/full does;
  // r.out then stays empty.
  const int out_fd = stdout_path.empty() ? mkstemp(out_file.data())
                                         : open(stdout_path.c_str(), O_WRONLY);
  const int err_fd = mkstemp(err_file.data());
  if (out_fd < 0 || err_fd < 0) throw std::runtime_error("capture files");

  run_result r;
  wait_for(exec_tarvo(cwd, args, prefix, stdin_fd, out_fd, err_fd, env), r);
  if (stdout_path.empty()) {
    // The child wrote through a duplicate of this descriptor, which shares its offset, so the
    // offset now stands at the end of the output.
    lseek(out_fd, 0, SEEK_SET);
    r.out = slurp_fd(out_fd);
    unlink(out_file.c_str());
  }
  lseek(err_fd, 0, SEEK_SET);
  r.err = slurp_fd(err_fd);
  unlink(err_file.c_str());
  close(out_fd);
  close(err_fd);
  return r;
}

started_run start_tarvo(const std::string& cwd,
                        const std::vector<std::string>& args,
                        const environment& env,
                        const std::vector<std::string>& prefix) {
  started_run run;
  run.out_file = cwd + "/../" + "tarvo-out-XXXXXX";
  run.err_file = cwd + "/../" + "tarvo-err-XXXXXX";
  const int out_fd = mkstemp(run.out_file.data());
  const int err_fd = mkstemp(run.err_file.data());
  if (out_fd < 0 || err_fd < 0) throw std::runtime_error("capture files");
  run.pid = exec_tarvo(cwd, args, prefix, -1, out_fd, err_fd, env);
  // The child holds its own duplicates, and the output is later read by path, so the parent needs
  // neither descriptor.
  close(out_fd);
  close(err_fd);
  return run;
}

// Waits before reading, so the files are complete. Call it once for each run: afterwards the child
// is reaped and the files are gone.
run_result wait_tarvo(const started_run& run) {
  run_result r;
  wait_for(run.pid, r);
  r.out = read_whole(run.out_file);
  r.err = read_whole(run.err_file);
  unlink(run.out_file.c_str());
  unlink(run.err_file.c_str());
  return r;
}

// May be called while the child still runs; it sees only what the child has written out by then.
std::string error_output_so_far(const started_run& run) {
  return read_whole(run.err_file);
}

std::string iconv_bytes(const std::string& in, const char* from,
                        const char* to) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string src = in;
  std::string out(in.size() * 4 + 16, '\0');
  char* source = src.data();
  char* dest = out.data();
  std::size_t left = src.size();
  std::size_t room = out.size();
  EXPECT_NE(iconv(cd, &source, &left, &dest, &room),
            static_cast<std::size_t>(-1));
  iconv_close(cd);
  // iconv lowers room by the bytes it writes. Three bytes in give a buffer of 28; if 22 are left
  // over, the result is 6 long.
  out.resize(out.size() - room);
  return out;
}

std::string score_file_bytes_of(const score_book& book) {
  key_stream keys;
  const score_file_bytes bytes = encode_score_book(book, keys);
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

score_book book_of(const std::string& bytes) {
  score_book book;
  decode_score_book(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                bytes.size()),
      book);
  return book;
}

// Longer text is cut, a name at 16 bytes and a date at 9; shorter text leaves the remaining bytes
// as e{} set them.
score_entry entry(std::string_view name, int score, int time,
                  std::string_view date) {
  score_entry e{};
  std::copy_n(name.begin(), std::min<std::size_t>(16, name.size()),
              e.name.begin());
  e.score = static_cast<std::int16_t>(score);
  e.time = time;
  std::copy_n(date.begin(), std::min<std::size_t>(9, date.size()),
              e.date.begin());
  return e;
}

// Encodes record by record with keys from a fixed sequence instead of a key_stream. Each key
// follows from the last, modulo 256: 0x5a is 90, 90 * 13 + 7 is 1177, and the next key is 153.
std::string file_with_own_keys(const score_book& book) {
  std::string bytes;
  std::uint8_t key = 0x5a;
  for (const game_table& table : book)
    for (const score_entry& e : table) {
      const record stored = scramble_record(plain_record(e, key));
      key = static_cast<std::uint8_t>(key * 13 + 7);
      bytes.append(stored.begin(), stored.end());
    }
  return bytes;
}

// Scores fall by 10 with each rank and rise by 1 with each game, so tables differ: game 2, rank 3
// of prefix "a" is "a3" with 900 - 30 + 2 = 872 and time 103.
score_book sample_book(const std::string& name_prefix) {
  score_book book;
  for (int g = 0; g < game_count; ++g)
    for (int r = 0; r < rank_count; ++r)
      book[g][r] =
          entry(name_prefix + std::to_string(r), 900 - 10 * r + g, 100 + r);
  return book;
}

// The book expected once some records are lost, numbered game * 10 + rank across the file; those
// from end on are lost too. Survivors move up within their game and empty entries fill the tail:
// with 11 lost, game 1 keeps rank 0 and ranks 2 to 9 each rise by one.
score_book without(const score_book& book, const std::vector<int>& lost,
                   int end) {
  score_book out;
  fill_with_empty(out);
  for (int g = 0; g < 7; ++g) {
    int n = 0;
    for (int r = 0; r < 10; ++r) {
      const int i = g * 10 + r;
      if (i < end && std::find(lost.begin(), lost.end(), i) == lost.end())
        out[g][n++] = book[g][r];
    }
  }
  return out;
}

// The upper bound is left out: range(3, 6) is 3, 4, 5, and the result is empty where to is not
// above from.
std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i < to; ++i) v.push_back(i);
  return v;
}

std::string error_text(int error) { return std::strerror(error); }

// Describes a symbolic link itself, not its target. A failure is recorded against the test, and
// the zeroed struct is returned.
struct stat stat_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

bool is_edit_file_name(const std::string& path, const std::string& dir) {
  const std::string start = dir + "/tarvo-edit-";
  // Six characters for the random part and five for ".json". The exact length ensures that the
  // prefix and suffix do not overlap and that the range checked below is those six.
  if (path.size() != start.size() + 6 + 5 || !path.starts_with(start) ||
      !path.ends_with(".json"))
    return false;
  return std::all_of(
      path.begin() + static_cast<long>(start.size()), path.end() - 5,
      [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}
