// The reader against what RFC 8259 accepts and refuses, the texts a
// hostile document is made of, and the places its faults are told at.
#include "json/json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;

// What the reader tells, one token a word: [ ] { } k:KEY s:TEXT n:TEXT
// true false null.
class trace final : public json_handler {
 public:
  std::string out;

  void start_object(std::size_t) override { add("{"); }
  void key(std::string_view name, std::size_t) override {
    add("k:" + std::string(name));
  }
  void end_object(std::size_t) override { add("}"); }
  void start_array(std::size_t) override { add("["); }
  void end_array(std::size_t) override { add("]"); }
  void scalar(const json_scalar& v, std::size_t) override {
    switch (v.type) {
      case json_scalar::kind::null:
        return add("null");
      case json_scalar::kind::boolean:
        return add(v.truth ? "true" : "false");
      case json_scalar::kind::number:
        return add("n:" + std::string(v.text));
      case json_scalar::kind::string:
        return add("s:" + std::string(v.text));
    }
  }

 private:
  void add(const std::string& token) {
    if (!out.empty()) out += ' ';
    out += token;
  }
};

struct accepted {
  std::string text;
  std::string told;
};

TEST(JsonReader, TakesEveryTextTheStandardAllows) {
  const std::string bom = "\xef\xbb\xbf";
  const accepted cases[] = {
      // Structure and the four blanks, anywhere between tokens.
      {"[]", "[ ]"},
      {"{}", "{ }"},
      {" \t\r\n[ \t\r\n1 \t\r\n, \t\r\n{ \t\r\n} \t\r\n] \t\r\n",
       "[ n:1 { } ]"},
      {R"({"a":[{"b":null}],"c":{}})", "{ k:a [ { k:b null } ] k:c { } }"},
      {bom + "[]", "[ ]"},
      {bom + " {}", "{ }"},
      // A scalar alone is a JSON text too.
      {"0", "n:0"},
      {" \"x\" ", "s:x"},
      {"null", "null"},
      // Numbers as written, however large or long.
      {"[-0,0.5,1e5,1E+5,1e-5,-0.0e-0,10,1e400,-1234.5678e+90]",
       "[ n:-0 n:0.5 n:1e5 n:1E+5 n:1e-5 n:-0.0e-0 n:10 n:1e400 "
       "n:-1234.5678e+90 ]"},
      {"[" + std::string(1000, '9') + "]",
       "[ n:" + std::string(1000, '9') + " ]"},
      {"[true,false,null]", "[ true false null ]"},
      // Duplicate keys are JSON; the shapes that read them refuse them.
      {R"({"a":1,"a":2})", "{ k:a n:1 k:a n:2 }"},
      // Every escape, and the characters taken as they are.
      {R"(["\"\\\/\b\f\n\r\t"])", "[ s:\"\\/\b\f\n\r\t ]"},
      {R"(["\u0041\u00e9\u20AC\uFFFF\uFEFF"])",
       "[ s:A\xc3\xa9\xe2\x82\xac\xef\xbf\xbf\xef\xbb\xbf ]"},
      {R"(["\u0000"])", "[ s:"s + '\0' + " ]"},
      {R"(["\uD83D\uDE00\ud83d\ude00"])",
       "[ s:\xf0\x9f\x98\x80\xf0\x9f\x98\x80 ]"},
      {R"(["\uDBFF\uDFFF"])", "[ s:\xf4\x8f\xbf\xbf ]"},
      {"[\"/\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\"]",
       "[ s:/\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80 ]"},
      {"[\"\xf0\x90\x80\x80\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\xe2\x80\xa8\"]",
       "[ s:\xf0\x90\x80\x80\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\xe2\x80\xa8 ]"},
      {"[\"" + bom + "\"]", "[ s:" + bom + " ]"},
      {R"({"\u006b\"":"v\\"})", "{ k:k\" s:v\\ }"},
      // As deep as is allowed.
      {std::string(max_json_depth, '[') + std::string(max_json_depth, ']'),
       [] {
         std::string t;
         for (std::size_t k = 0; k < max_json_depth; ++k) t += "[ ";
         for (std::size_t k = 0; k < max_json_depth; ++k) t += "] ";
         t.pop_back();
         return t;
       }()},
  };
  for (const accepted& c : cases) {
    trace t;
    const std::optional<json_syntax_fault> f = read_json(c.text, t);
    EXPECT_FALSE(f) << c.text << " at " << f->at << ": "
                    << message_text(f->what);
    EXPECT_EQ(t.out, c.told) << c.text;
  }
}

struct refused {
  std::string text;
  std::size_t at;  // the byte the fault is told at
};

TEST(JsonReader, RefusesEveryOtherTextWhereItGoesWrong) {
  const std::string bom = "\xef\xbb\xbf";
  const refused cases[] = {
      // Nothing, or blanks alone.
      {"", 0},
      {" \n", 2},
      {bom, 3},
      // Structure.
      {"[", 1},
      {"{", 1},
      {"[1", 0},
      {R"({"a":1)", 0},
      {"[[]", 0},
      {"[1,]", 2},
      {R"({"a":1,})", 6},
      {"[,1]", 1},
      {"[1,,2]", 3},
      {"{,}", 1},
      {"[1 2]", 3},
      {R"({"a":1 "b":2})", 7},
      {R"({"a" 1})", 5},
      {R"({"a"})", 4},
      {R"({"a":})", 5},
      {R"({"a":1,"b"})", 10},
      {R"({"a":1,)", 7},
      {"{1:2}", 1},
      {"{a:1}", 1},
      {"{'a':1}", 1},
      {"[1:2]", 2},
      {"[1}", 2},
      {R"({"a":1])", 6},
      {"]", 0},
      {"[]]", 2},
      {"[] []", 3},
      {"{}x", 2},
      {"1 2", 2},
      {"[1,", 3},
      // Blanks JSON does not have, and a byte order mark not at the start.
      {"[\f]", 1},
      {"[\v1]", 1},
      {"\xc2\xa0[]", 0},
      {"[\xe2\x80\xa8]", 1},
      {" " + bom + "[]", 1},
      {bom + bom + "[]", 3},
      {"[]" + bom, 2},
      {"[" + bom + "]", 1},
      // NUL anywhere.
      {"\0"s, 0},
      {"[1]\0"s, 3},
      {"[1,\0]"s, 3},
      {"[\"a\0\"]"s, 3},
      {"{\"a\"\0:1}"s, 4},
      // Also where it cuts an escape, a number or a bare word short.
      {"[\"\\\0\"]"s, 3},
      {"[\"\\u00\0\"]"s, 6},
      {"[\"\\ud83d\0\"]"s, 8},
      {"[\"\\ud83d\\u\0\"]"s, 10},
      {"[tr\0ue]"s, 3},
      {"[-\0]"s, 2},
      {"[1.\0]"s, 3},
      {"[1e\0]"s, 3},
      // Strings.
      {"\"", 0},
      {"[\"abc", 1},
      {"[\"a\nb\"]", 1},
      {"[\"a\rb\"]", 1},
      {"[\"a\tb\"]", 3},
      {"[\"\x01\"]", 2},
      {"[\"\x1f\"]", 2},
      {"['a']", 1},
      {R"(["\a"])", 2},
      {R"(["\x41"])", 2},
      {R"(["\U0041"])", 2},
      {R"(["\'"])", 2},
      {R"(["\0"])", 2},
      {"[\"\\\xc3\xa9\"]", 2},
      {R"(["\u"])", 2},
      {R"(["\u12"])", 2},
      {R"(["\u12G4"])", 2},
      {R"(["\u-123"])", 2},
      {"[\"\\", 1},
      {"[\"\\u00", 2},
      {R"(["\uD800"])", 2},
      {R"(["\uDBFF"])", 2},
      {R"(["\uDC00"])", 2},
      {R"(["\uDFFF\uD800"])", 2},
      {R"(["\uD800\u0041"])", 2},
      {R"(["\uD800\uD800"])", 2},
      {R"(["\uD800\n"])", 2},
      {R"(["a\uD83Db"])", 3},
      // Bytes that are no UTF-8: stray and overlong forms, surrogates,
      // beyond U+10FFFF, and sequences cut short.
      {"[\"\x80\"]", 2},
      {"[\"a\xbf\"]", 3},
      {"[\"\xc0\x80\"]", 2},
      {"[\"\xc1\xbf\"]", 2},
      {"[\"\xe0\x80\xaf\"]", 2},
      {"[\"\xe0\x9f\xbf\"]", 2},
      {"[\"\xf0\x80\x80\xaf\"]", 2},
      {"[\"\xf0\x8f\xbf\xbf\"]", 2},
      {"[\"\xed\xa0\x80\"]", 2},
      {"[\"\xed\xbf\xbf\"]", 2},
      {"[\"\xed\xa0\xbd\xed\xb8\x80\"]", 2},
      {"[\"\xf4\x90\x80\x80\"]", 2},
      {"[\"\xf5\x80\x80\x80\"]", 2},
      {"[\"\xf8\x88\x80\x80\x80\"]", 2},
      {"[\"\xfe\"]", 2},
      {"[\"\xff\"]", 2},
      {"[\"\xe3\x81\"]", 2},
      {"[\"\xf0\x9f\x98\"]", 2},
      {"[\"\xc3\"]", 2},
      {"[\"ab\xe3", 4},
      {"[\"\xe3\x81\x82\xe3\x81", 5},
      {"\x80", 0},
      {"[\xff]", 1},
      {"[\xc3\xa9]", 1},
      // Numbers.
      {"01", 0},
      {"[00]", 1},
      {"[-01]", 1},
      {"[-]", 1},
      {"-", 0},
      {"[- 1]", 1},
      {"[--1]", 1},
      {"[1.]", 1},
      {"[1.e5]", 1},
      {"[.5]", 1},
      {"[1e]", 1},
      {"[1e+]", 1},
      {"[1E-]", 1},
      {"[+1]", 1},
      {"[0x10]", 1},
      {"[1.5.3]", 1},
      {"[1e5.5]", 1},
      {"[1e1e1]", 1},
      {"[2a]", 1},
      {"[1\xc3\xa9]", 2},
      {"-1\xe2\x80\x8b", 2},
      {"[Infinity]", 1},
      {"[-Infinity]", 1},
      {"[NaN]", 1},
      {"[1 .5]", 3},
      // Literals.
      {"tru", 0},
      {"[nul]", 1},
      {"[nulls]", 1},
      {"[True]", 1},
      {"[NULL]", 1},
      {"[truefalse]", 1},
      {"[true false]", 6},
      {"[tr ue]", 1},
      {"[undefined]", 1},
      {"[_]", 1},
      // Too deep, however deep.
      {std::string(max_json_depth + 1, '['), max_json_depth},
      {[] {
         std::string t;
         for (std::size_t k = 0; k <= max_json_depth; ++k) t += "{\"a\":";
         return t;
       }(),
       max_json_depth * 5},
      {std::string(1 << 20, '['), max_json_depth},
  };
  trace nothing;
  const std::string nul_fault = message_text(read_json("\0"s, nothing)->what);
  for (const refused& c : cases) {
    trace t;
    const std::optional<json_syntax_fault> f = read_json(c.text, t);
    ASSERT_TRUE(f) << c.text << " told " << t.out;
    EXPECT_EQ(f->at, c.at) << c.text << ": " << message_text(f->what);
    EXPECT_FALSE(f->what.empty());
    // A fault at a NUL is told as the NUL, whatever it cuts short.
    if (f->at < c.text.size() && c.text[f->at] == '\0') {
      EXPECT_EQ(message_text(f->what), nul_fault) << c.text;
    }
  }
}

// Texts of a mebibyte that are one long token: read in one pass, and a
// fault, when there is one, at its place.
TEST(JsonReader, LongTokensAreReadWhole) {
  const std::size_t mib = std::size_t{1} << 20;
  std::string escapes = "[\"";
  while (escapes.size() < mib) escapes += "\\u00e9\\uD83D\\uDE00\\n";
  trace t;
  EXPECT_FALSE(read_json(escapes + "\"]", t));
  ASSERT_TRUE(read_json(escapes, t));
  EXPECT_EQ(read_json(escapes, t)->at, 1u);
  EXPECT_EQ(read_json(std::string(mib, '"'), t)->at, 2u);
  std::string keys = "{";
  for (std::size_t k = 0; keys.size() < mib; ++k)
    keys += "\"k" + std::to_string(k) + "\":0,";
  keys.back() = '}';
  EXPECT_FALSE(read_json(keys, t));
}

struct place {
  std::string text;
  std::size_t offset;
  std::string line_column;
};

TEST(JsonReader, LinesAndColumnsCountCharacters) {
  const place cases[] = {
      {"abc", 0, "1:1"},
      {"abc", 2, "1:3"},
      {"abc", 3, "1:4"},
      {"a\nb", 2, "2:1"},
      {"a\r\nb", 3, "2:1"},
      {"a\r\nb", 1, "1:2"},
      // A CR alone ends a line too, as it does in the editors that show
      // such a text.
      {"a\rb", 2, "2:1"},
      {"a\r\rb", 3, "3:1"},
      {"a\n\rb", 3, "3:1"},
      {"a\r", 2, "2:1"},
      {"\n\n\n", 3, "4:1"},
      // Each character one column, however many bytes it is.
      {"\xc3\xa9x", 2, "1:2"},
      {"\xe3\x81\x82\xe3\x81\x84x", 6, "1:3"},
      {"\xf0\x9f\x98\x80x", 4, "1:2"},
      {"\t\tx", 2, "1:3"},
      // A byte order mark takes no column.
      {"\xef\xbb\xbf{}", 3, "1:1"},
      {"\xef\xbb\xbf{}", 4, "1:2"},
      {"\xef\xbb\xbf\n{}", 4, "2:1"},
  };
  for (const place& c : cases)
    EXPECT_EQ(line_and_column(c.text, c.offset), c.line_column)
        << c.text << " " << c.offset;
}

}  // namespace
