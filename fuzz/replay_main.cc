// Runs a fuzz target over files and directories of inputs, without
// libFuzzer: the normal test build replays the seeds and every finding kept.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Feeds the files named on the command line to the fuzz target, one call per file. main hands each
// argument to replay, which calls itself for the entries of a directory and adds up the paths it
// could not stat or open as directories. That sum decides the exit status; the target's return
// value does not count.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size);

namespace {

int replay(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
    return 1;
  }
  if (S_ISDIR(st.st_mode)) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return 1;
    int failures = 0;
    std::vector<std::string> names;
    // Skipping names with a leading dot leaves out "." and "..", which would make the recursion
    // endless, and hidden files too.
    while (const dirent* e = readdir(dir))
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    // Closed before the recursion, so only one directory is open at a time, however deep the tree.
    closedir(dir);
    for (const std::string& n : names) failures += replay(path + "/" + n);
    return failures;
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                         bytes.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int failures = 0;
  for (int i = 1; i < argc; ++i) failures += replay(argv[i]);
  std::printf("replayed %d path(s), %d unreadable\n", argc - 1, failures);
  return failures == 0 ? 0 : 1;
}
