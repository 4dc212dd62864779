// The bytes a run is about to write. Unlike a string it never fills the
// room it hands out before the caller writes there, and keeps its room from
// one use to the next.
#ifndef TARVO_TEXT_TEXT_BUFFER_H
#define TARVO_TEXT_TEXT_BUFFER_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

class text_buffer {
 public:
  // Room for n more bytes; write them there, then commit their end.
  char* room(std::size_t n) {
    if (capacity_ - used_ < n) grow(used_ + n);
    return storage_.get() + used_;
  }
  void commit(const char* end) {
    used_ = static_cast<std::size_t>(end - storage_.get());
  }

  // Inlined always: the listing appends thousands of short pieces.
  [[gnu::always_inline]] text_buffer& append(std::string_view bytes) {
    char* at = room(bytes.size());
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    commit(at + bytes.size());
    return *this;
  }
  void push_back(char c) {
    char* at = room(1);
    *at = c;
    commit(at + 1);
  }

  std::string_view view() const { return {storage_.get(), used_}; }
  std::size_t size() const { return used_; }
  bool empty() const { return used_ == 0; }
  void clear() { used_ = 0; }

 private:
  [[gnu::noinline]] void grow(std::size_t needed) {
    const std::size_t capacity = std::max<std::size_t>(2 * needed, 65536);
    std::unique_ptr<char[]> larger(new char[capacity]);
    if (used_ != 0) std::memcpy(larger.get(), storage_.get(), used_);
    storage_ = std::move(larger);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> storage_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

#endif
