// The command-text splitter on any text, and the encoder and the splitter
// together on any argument list (NUL-separated in the input), the
// wildcards counted or taken as typed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "expansion/setargs.h"
#include "fakes.h"
#include "fuzz_check.h"
#include "platform/command_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // Past 2000 bytes a text could hold more arguments than the list takes,
  // which fails the list by design.
  if (size > 2000) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fake_search search;  // no file exists: every pattern stays as written
  {
    const arg_list list = expand_args(text, 0, search, "tarvo", 3);
    FUZZ_CHECK(list.arg_count >= 1 && list.arg_count <= max_arg_entries);
    FUZZ_CHECK(list.arg_vector[list.arg_count] == nullptr);
  }

  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\0') {
      args.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (args.size() > 600) return 0;
  std::vector<const char*> argv = {"tarvo"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  // The same arguments with the wildcards taken as typed, and then no
  // pattern is searched for.
  for (const bool literal : {false, true}) {
    search.searched.clear();
    const std::string raw = platform::command_text(
        static_cast<int>(argv.size()), argv.data(), literal);
    const arg_list list = expand_args(raw, 0, search, "tarvo", 3);
    FUZZ_CHECK(static_cast<std::size_t>(list.arg_count) == args.size() + 1);
    for (std::size_t i = 0; i < args.size(); ++i)
      FUZZ_CHECK(args[i] == list.arg_vector[i + 1]);
    FUZZ_CHECK(!literal || search.searched.empty());
  }
  return 0;
}
