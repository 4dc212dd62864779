/*
 * Replaces the disk and directory search with in-memory state that a test fills in beforehand and
 * inspects afterwards. Targets made by one fake_disk share it by reference: their results come
 * from its fields, and several of their calls append to its asked log, which shows the order of
 * steps across targets. Searches are answered from listings, one name per call.
 */
#include "fakes.h"

#include <algorithm>
#include <utility>

#include "expansion/utf8_pattern.h"

namespace {

class fake_target final : public platform::score_target {
 public:
  explicit fake_target(fake_disk& disk) : disk_(disk) {}
  // A copy would carry held_ with it, and both destructors would then lower disk_.held for a
  // single hold.
  fake_target(const fake_target&) = delete;
  fake_target& operator=(const fake_target&) = delete;
  ~fake_target() override {
    if (held_) --disk_.held;
  }

  // The attempt is logged and counted before any outcome is chosen, so refused and missing targets
  // show up too. Both of those return with length 0 and leave held_ and version_ from an earlier
  // take untouched.
  platform::target_state take(std::span<std::uint8_t> prefix,
                              std::size_t& length) override {
    disk_.asked.emplace_back("take");
    ++disk_.takes;
    length = 0;
    if (disk_.refuse_with != platform::target_state::read)
      return disk_.refuse_with;
    if (!disk_.target_file) return platform::target_state::missing;
    // Only the first take raises the count, so two takes followed by one release bring it back to
    // where it was.
    if (!held_) ++disk_.held;
    held_ = true;
    length = std::min(prefix.size(), disk_.target_file->size());
    std::copy_n(disk_.target_file->begin(), length, prefix.begin());
    disk_.bytes_read += length;
    version_ = {};
    version_.device = 1;
    version_.inode = 1;
    // size_shown changes the reported size but not the bytes: a 10-byte file with size_shown 500
    // still fills at most 10 bytes of prefix.
    version_.size = disk_.size_shown.value_or(
        static_cast<std::int64_t>(disk_.target_file->size()));
    version_.modified.seconds = disk_.stamp;
    version_.changed.seconds = disk_.stamp;
    version_.head.assign(prefix.begin(), prefix.begin() + length);
    return platform::target_state::read;
  }
  int error() const override { return disk_.failure; }
  int restore_error() const override { return disk_.restore_failure; }
  bool foreign() override {
    disk_.asked.emplace_back("foreign");
    return disk_.foreign;
  }
  platform::target_route route() const override {
    platform::target_route r;
    r.reached = "t.scr";
    return r;
  }
  platform::file_version version() const override { return version_; }
  int writable() override { return disk_.write_error; }
  int copy_writable() override { return 0; }
  int keep_copy(const platform::copy_names&, std::string& copy_path) override {
    disk_.asked.emplace_back("keep_copy");
    copy_path = disk_.copy_name;
    return disk_.copy_failure;
  }
  platform::replace_result replace(
      std::span<const std::uint8_t> bytes) override {
    disk_.asked.push_back("replace " + std::to_string(bytes.size()));
    // Works as a countdown: at 2, the first two calls return appeared and leave target_file alone,
    // and the third gets replace_with.
    if (disk_.appeared > 0) {
      --disk_.appeared;
      return platform::replace_result::appeared;
    }
    if (disk_.replace_with == platform::replace_result::done)
      disk_.target_file = std::string(bytes.begin(), bytes.end());
    return disk_.replace_with;
  }
  void release() override {
    disk_.asked.emplace_back("release");
    if (held_) --disk_.held;
    held_ = false;
  }

 private:
  fake_disk& disk_;
  bool held_ = false;
  platform::file_version version_;
};

}  // namespace

// Keeps the logged order and includes replacements that did not succeed, since replace logs before
// it decides its result.
std::vector<std::string> fake_disk::writes() const {
  std::vector<std::string> out;
  for (const std::string& step : asked)
    if (step == "keep_copy" || step.starts_with("replace "))
      out.push_back(step);
  return out;
}

int fake_disk::read_prefix(const std::string& path,
                           std::span<std::uint8_t> buffer,
                           std::size_t& length) {
  asked.push_back("read " + path);
  length = 0;
  const auto file = files.find(path);
  if (file == files.end()) return ENOENT;
  length = std::min(buffer.size(), file->second.size());
  std::copy_n(file->second.begin(), length, buffer.begin());
  return 0;
}

int fake_disk::read_document(const std::string& path, std::size_t most,
                             std::string& bytes) {
  asked.push_back("read " + path);
  bytes.clear();
  const auto file = files.find(path);
  if (file == files.end()) return ENOENT;
  // A longer document is cut without an error: 10 bytes with most at 4 gives 4 bytes and returns
  // 0.
  bytes = file->second.substr(0, most);
  return 0;
}

int fake_disk::regular_files(const std::string& dir,
                             const platform::name_filter& wanted,
                             std::vector<platform::directory_file>& found) {
  const auto listed = directories.find(dir);
  if (listed == directories.end()) return ENOENT;
  for (const platform::directory_file& file : listed->second) {
    // Filtering comes first, so stated records just the names that wanted accepted.
    if (!wanted(file.name)) continue;
    stated.push_back(dir + " " + file.name);
    found.push_back(file);
  }
  return 0;
}

// The path is ignored; every target works on the same target_file.
std::unique_ptr<platform::score_target> fake_disk::target_of(
    const std::string&) {
  return std::make_unique<fake_target>(*this);
}

bool fake_search::search_first(std::string_view directory,
                               std::string_view pattern,
                               std::uint8_t attributes) {
  const std::string key = std::string(directory) + std::string(pattern);
  searched.push_back(key + (attributes == directories_mask ? " (dirs)" : ""));
  // An unknown key gets an empty listing here, so the search finds nothing.
  current_ = &listings[key];
  next_ = 0;
  return search_next();
}

bool fake_search::search_next() {
  // At the end, name_ keeps the last name found.
  if (current_ == nullptr || next_ == current_->size()) return false;
  name_ = (*current_)[next_++];
  return true;
}

bool fake_search::matches(std::string_view pattern,
                          std::string_view name) const {
  return utf8_pattern_matches(pattern, name);
}
