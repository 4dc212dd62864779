// Compiles a gettext PO catalog into the table of translations the program
// carries (text/catalog.h): every translated entry that is not fuzzy, as a
// C++ array sorted by its English text. The build runs it on po/ja.po, so
// that the static program needs no locale files when it runs.
//
//   make_catalog po/ja.po catalog_ja.inc
//
// A catalog it cannot read whole (a syntax error, a context or plural form,
// which the program does not use, a charset other than UTF-8, an English
// text given twice) fails the build.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string catalog_path;
int line_number = 0;

[[noreturn]] void fail(const std::string& what) {
  std::cerr << "make_catalog: " << catalog_path << ":" << line_number << ": "
            << what << "\n";
  std::exit(1);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of one quoted PO string, "..." with C escapes.
std::string unquote(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t");
  std::size_t last = text.find_last_not_of(" \t\r");
  if (first == std::string::npos || text[first] != '"' || last <= first ||
      text[last] != '"')
    fail("a string in double quotes was expected");
  std::string out;
  for (std::size_t i = first + 1; i < last; ++i) {
    char c = text[i];
    if (c == '"') fail("an unescaped double quote");
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == last) fail("a backslash at the end of a string");
    c = text[i];
    switch (c) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'a':
        out += '\a';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'v':
        out += '\v';
        break;
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'x': {
        int value = 0;
        int digits = 0;
        while (i + 1 < last && hex_value(text[i + 1]) >= 0 && digits < 2) {
          value = value * 16 + hex_value(text[++i]);
          ++digits;
        }
        if (digits == 0) fail("\\x without a hex digit");
        out += static_cast<char>(value);
        break;
      }
      default:
        if (c < '0' || c > '7') fail(std::string("unknown escape \\") + c);
        int value = c - '0';
        for (int n = 1;
             n < 3 && i + 1 < last && text[i + 1] >= '0' && text[i + 1] <= '7';
             ++n)
          value = value * 8 + (text[++i] - '0');
        out += static_cast<char>(value);
        break;
    }
  }
  return out;
}

struct entry {
  bool fuzzy = false;
  bool seen_id = false;
  bool seen_str = false;
  std::string id;
  std::string str;
};

// The bytes as a C++ string literal: UTF-8 as it is, the rest escaped in
// octal, which never runs into the character after it.
std::string literal(const std::string& bytes) {
  std::string out = "\"";
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7f) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_catalog CATALOG.po OUTPUT.inc\n";
    return 2;
  }
  catalog_path = argv[1];
  std::ifstream in(catalog_path);
  if (!in) fail("cannot be read");

  std::map<std::string, std::string> translations;
  bool utf8 = false;
  entry e;
  std::string* last = nullptr;  // the string continuation lines add to
  const auto flush = [&] {
    if (e.seen_id && !e.seen_str) fail("an msgid without an msgstr");
    if (e.seen_id && e.id.empty()) {
      utf8 = e.str.find("charset=UTF-8") != std::string::npos;
    } else if (e.seen_id && !e.fuzzy && !e.str.empty()) {
      if (!translations.emplace(e.id, e.str).second)
        fail("the msgid is given twice");
    }
    e = entry{};
    last = nullptr;
  };
  std::string line;
  while (std::getline(in, line)) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) {
      flush();
      continue;
    }
    if (line.compare(start, 2, "#~") == 0) continue;  // obsolete
    if (line[start] == '#') {
      if (e.seen_str) flush();
      if (line.compare(start, 2, "#,") == 0 &&
          line.find("fuzzy", start) != std::string::npos)
        e.fuzzy = true;
      continue;
    }
    if (line[start] == '"') {
      if (last == nullptr) fail("a string outside an entry");
      *last += unquote(line.substr(start));
      continue;
    }
    const std::size_t space = line.find_first_of(" \t", start);
    const std::string keyword = line.substr(start, space - start);
    const std::string rest =
        space == std::string::npos ? std::string() : line.substr(space);
    if (keyword == "msgid") {
      if (e.seen_str) flush();
      if (e.seen_id) fail("two msgids in one entry");
      e.seen_id = true;
      e.id = unquote(rest);
      last = &e.id;
    } else if (keyword == "msgstr") {
      if (!e.seen_id || e.seen_str) fail("an msgstr without its msgid");
      e.seen_str = true;
      e.str = unquote(rest);
      last = &e.str;
    } else if (keyword == "msgctxt" || keyword == "msgid_plural" ||
               keyword.starts_with("msgstr[")) {
      fail(keyword + ": contexts and plural forms are not used");
    } else {
      fail("unknown keyword " + keyword);
    }
  }
  flush();
  if (!utf8) fail("the catalog's header does not say charset=UTF-8");

  // One string of every text and a table of where each is, so that the
  // program holds no pointers for a static PIE to relocate when it starts.
  std::ostringstream out;
  std::string blob;
  std::ostringstream index;
  for (const auto& [id, str] : translations) {  // std::map: sorted by bytes
    index << "    {" << blob.size() << ", " << id.size() << ", "
          << blob.size() + id.size() << ", " << str.size() << "},\n";
    blob += id;
    blob += str;
  }
  out << "// Made by tools/make_catalog from " << catalog_path
      << "; do not edit.\n"
      << "constexpr char ja_texts[] =\n";
  // Cut into literals of a few hundred bytes, at character boundaries.
  for (std::size_t at = 0; at < blob.size();) {
    std::size_t end = std::min(blob.size(), at + 200);
    while (end < blob.size() &&
           (static_cast<unsigned char>(blob[end]) & 0xc0) == 0x80)
      ++end;
    out << "    " << literal(blob.substr(at, end - at)) << "\n";
    at = end;
  }
  if (blob.empty()) out << "    \"\"\n";
  out << "    ;\n"
      << "constexpr catalog_place ja_places[] = {\n"
      << index.str() << "    {0, 0, 0, 0}};  // the end\n"
      << "constexpr std::size_t ja_count = " << translations.size() << ";\n";
  const std::string output = argv[2];
  const std::string temporary = output + ".new";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) fail("cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0)
    fail("cannot rename " + temporary + " to " + output);
  return 0;
}
