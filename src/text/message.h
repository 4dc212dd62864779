// The program's own texts, each written once in English where it is said,
// as tr("..."), and shown in the user's language: xgettext finds every
// tr("...") for po/ja.po, and the build compiles that catalog into the
// program (text/catalog.h). A text has named parts, "{path}", filled in
// when it is shown, so that a translation may put them in its own order.
#ifndef TARVO_TEXT_MESSAGE_H
#define TARVO_TEXT_MESSAGE_H

#include <string>
#include <string_view>
#include <vector>

#include "text/language.h"
#include "text/text_buffer.h"
#include "text/text_form.h"

class message;

// How a part of a message is shown.
enum class message_part_kind {
  text,        // UTF-8 text, shown in the run's form, made safe
  path,        // a path as given: the locale's bytes, made safe
  shown_path,  // a path as the runs show it (normalized)
  inner,       // another message, in the same language
  system,      // the system's text for an errno value, in the language
};

struct message_part {
  std::string_view name;
  message_part_kind kind = message_part_kind::text;
  std::string text;
  std::vector<message> inner;  // the one inner message
  int error = 0;               // of a system part
};

class message {
 public:
  using part = message_part;
  using part_kind = message_part_kind;

  message() = default;

  // The text as written, its parts unfilled.
  std::string_view english() const { return english_; }
  bool empty() const { return english_.empty(); }

  message& with(std::string_view name, std::string text);
  message& with(std::string_view name, const char* text);
  message& with(std::string_view name, long long number);
  message& with(std::string_view name, message inner);
  message& with_path(std::string_view name, std::string path);
  message& with_shown_path(std::string_view name, std::string path);

  const std::vector<part>& parts() const { return parts_; }

 private:
  friend message tr(std::string_view english);
  friend message untranslated(std::string text);
  friend message at_place(std::string place, message what);
  friend message system_reason(int error);
  explicit message(std::string_view english) : english_(english) {}

  std::string_view english_;
  std::vector<part> parts_;
};

// The one way to make a message: `english` must be a string literal, so
// that xgettext finds it.
inline message tr(std::string_view english) { return message(english); }

// Marks a text kept in a table for the catalog, which translation()
// (text/catalog.h) then finds it in; `english` must be a string literal.
constexpr std::string_view tr_noop(std::string_view english) { return english; }

// A text that is no message of the program's own (a library's, say), shown
// as it is in every language.
inline message untranslated(std::string text) {
  return message("{text}").with("text", std::move(text));
}

// Why the system failed, as the C library says it for the errno value
// (system_error_text): its English, or its Japanese in a Japanese run.
inline message system_reason(int error) {
  message m("{reason}");
  m.parts_.push_back({"reason", message_part_kind::system, {}, {}, error});
  return m;
}

// "PLACE: WHAT" in every language: a place in a document
// ("files[0].games[2]") is no word to translate.
inline message at_place(std::string place, message what) {
  return message("{place}: {what}")
      .with("place", std::move(place))
      .with("what", std::move(what));
}

// How the caller shows a path part in the run's form.
using path_appender = void (*)(text_buffer&, std::string_view, text_form);

// Appends the message in `lang` and `form`: its own words converted to the
// form (CP932 or UTF-8), each part as its kind says. A "{{" or "}}" stands
// for a brace; a part the message does not have is left as "{name}".
void append_message(text_buffer& out, const message& m, language lang,
                    text_form form, path_appender path,
                    path_appender shown_path);

// The program's own words (UTF-8) in `form`: CP932 where it is Shift-JIS.
std::string words_in_form(std::string_view utf8, text_form form);

// The message in `lang` as UTF-8, each part as given, paths included.
std::string message_text(const message& m, language lang = language::english);

#endif
