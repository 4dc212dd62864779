#ifndef TARVO_OUTPUT_CONSOLE_H
#define TARVO_OUTPUT_CONSOLE_H

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "text/language.h"
#include "text/message.h"
#include "text/shown_names.h"
#include "text/sjis_texts.h"
#include "text/text_buffer.h"
#include "text/text_form.h"

// The runs build their lines in `text` and hand them to the stream in large
// pieces, since a listing is many short lines; a failed write is remembered,
// so that the run can tell. The console writes the program's texts in the
// form of the run, and its messages in the user's language. A console
// without a stream takes what it is given and drops it: the lines of a run
// that tells its end another way.
class console {
 public:
  console(std::FILE* stream, text_form form, language lang = language::english)
      : stream_(stream),
        form_(form),
        language_(lang),
        names_(form == text_form::utf8 ? std::make_unique<shown_names>()
                                       : nullptr) {}

  text_buffer text;

  text_form form() const { return form_; }
  language lang() const { return language_; }
  // The names already shown in UTF-8; null in Shift-JIS.
  shown_names* names() { return names_.get(); }

  // Appends one of the program's texts in the console's form.
  // The two below are inlined always: a listing is many short pieces.
  [[gnu::always_inline]] console& put(const texts::sjis_text& t) {
    text.append(form_ == text_form::sjis ? t.sjis : t.japanese);
    return *this;
  }
  // Appends a message in the console's language and form (text/message.h).
  console& put(const message& m);
  // The message as put() would append it.
  std::string shown(const message& m) const;
  // Appends ASCII, which reads the same in either form.
  [[gnu::always_inline]] console& put(std::string_view ascii) {
    text.append(ascii);
    return *this;
  }
  // Appends the path as the runs show it (see text/shown_path.h).
  console& put_path(std::string_view path);
  // Appends the path as given, made safe for a terminal.
  console& put_raw_path(std::string_view path);

  // Holds what is put from now on, writing none of it, until let_go(): the
  // lines of a run under -q, told only where the run fails.
  void hold() { held_ = true; }
  bool held() const { return held_; }
  // Ends the hold: what was held is written with the next write, or, where
  // `keep` is false, dropped.
  void let_go(bool keep) {
    held_ = false;
    if (!keep) text.clear();
  }

  // Writes out and empties `text` once it holds enough to be worth a write.
  void flush();
  // Writes out everything held now (nothing while the console holds it).
  void write_out();
  // Writes out everything held now and flushes the stream, so that what
  // another stream writes next comes after it.
  void write_through();
  // Writes out the rest, and tells whether everything reached the stream's
  // file.
  bool finish();
  // Why the first write that failed did (an errno value), or 0.
  int error() const { return error_; }

 private:
  void fail();

  std::FILE* stream_;
  text_form form_;
  language language_;
  std::unique_ptr<shown_names> names_;
  bool failed_ = false;
  bool held_ = false;
  int error_ = 0;
};

inline constexpr std::string_view equals_rule =
    "================================================\n";

// The rule and the bracket that open a file's banner, written at once.
inline constexpr std::string_view banner_start =
    "================================================\n[";

#endif
