// Writes the Japanese system error texts that tarvo carries: for every errno
// value the C library knows, the translation of its strerror(3) text in
// glibc's own Japanese catalog (Debian's libc-l10n package), or the English
// text where the catalog has none, as glibc then prints it. The installed
// program is static and reads no catalog, so it holds the texts itself;
// system_error_test.cc holds them to what glibc prints in ja_JP.UTF-8.
//
//   make_strerror_table /usr/share/locale/ja/LC_MESSAGES/libc.mo
//       > src/text/system_error_ja.inc   (make strerror-table)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "make_strerror_table: %s\n", what);
  std::exit(1);
}

// The messages of a GNU .mo file: its original texts and their
// translations (the first form of a plural).
std::map<std::string, std::string> read_mo(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read the catalog");
  const std::string mo((std::istreambuf_iterator<char>(in)),
                       std::istreambuf_iterator<char>());
  bool swapped = false;
  const auto word = [&](std::size_t at) {
    if (at + 4 > mo.size()) fail("the catalog is cut short");
    std::uint32_t w = 0;
    std::memcpy(&w, mo.data() + at, 4);
    if (swapped) w = __builtin_bswap32(w);
    return static_cast<std::size_t>(w);
  };
  if (word(0) == 0xde120495) swapped = true;
  if (word(0) != 0x950412de) fail("not a GNU .mo file");
  const std::size_t count = word(8);
  const std::size_t originals = word(12);
  const std::size_t translations = word(16);
  const auto text = [&](std::size_t table, std::size_t i) {
    const std::size_t length = word(table + 8 * i);
    const std::size_t at = word(table + 8 * i + 4);
    if (at + length > mo.size()) fail("a text runs past the catalog");
    const std::string whole = mo.substr(at, length);
    return whole.substr(0, whole.find('\0'));
  };
  std::map<std::string, std::string> out;
  for (std::size_t i = 0; i < count; ++i)
    out[text(originals, i)] = text(translations, i);
  return out;
}

// The text as a C++ string literal.
std::string literal(const std::string& bytes) {
  std::string out = "\"";
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') out += '\\';
    if (c < 0x20) fail("a control character in a text");
    out += ch;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) fail("usage: make_strerror_table libc.mo");
  const std::map<std::string, std::string> catalog = read_mo(argv[1]);
  std::printf(
      "// Made by tools/make_strerror_table from glibc's Japanese catalog "
      "(make\n// strerror-table): the cases of a switch on errno, each with "
      "its text in\n// ja_JP.UTF-8, and in English.\n");
  for (int e = 1; e < 4096; ++e) {
    const char* name = strerrorname_np(e);
    if (name == nullptr) continue;
    const std::string english = std::strerror(e);
    const auto found = catalog.find(english);
    const std::string& japanese =
        found == catalog.end() || found->second.empty() ? english
                                                        : found->second;
    std::printf("case %s:  // %s\n  return %s;\n", name, english.c_str(),
                literal(japanese).c_str());
  }
  return std::ferror(stdout) != 0 || std::fflush(stdout) != 0 ? 1 : 0;
}
