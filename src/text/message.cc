/*
 * Builds messages out of a text and named parts, and turns them into output. The with functions
 * only collect parts; nothing is looked up, translated or converted until a message is shown. Then
 * one walk over the translated text hands runs of words and matched parts in turn to two
 * callbacks, and append_message and message_text differ only in what those callbacks do.
 */
#include "text/message.h"

#include "text/catalog.h"
#include "text/shown_message.h"
#include "text/system_error.h"

// `name` is kept as a view, so its characters must outlive the message; a string literal does.
message& message::with(std::string_view name, std::string text) {
  parts_.push_back({name, part_kind::text, std::move(text), {}});
  return *this;
}

// `text` must not be null, as a std::string is built from it.
message& message::with(std::string_view name, const char* text) {
  return with(name, std::string(text));
}

message& message::with(std::string_view name, long long number) {
  return with(name, std::to_string(number));
}

message& message::with(std::string_view name, message inner) {
  // Showing an inner part reads inner.front(), so this kind must hold one message.
  parts_.push_back({name, part_kind::inner, {}, {std::move(inner)}});
  return *this;
}

message& message::with_path(std::string_view name, std::string path) {
  parts_.push_back({name, part_kind::path, std::move(path), {}});
  return *this;
}

message& message::with_shown_path(std::string_view name, std::string path) {
  parts_.push_back({name, part_kind::shown_path, std::move(path), {}});
  return *this;
}

namespace {

// The program's own words, UTF-8, in the form: CP932 where the form is
// Shift-JIS ("?" for a character it cannot hold; the catalog test sees
// that there is none).
void append_words(text_buffer& out, std::string_view utf8, text_form form) {
  if (form == text_form::utf8)
    out.append(utf8);
  else
    append_cp932_of_utf8(out, utf8, false);
}

// With two parts of one name the first added wins. The pointer is into the message's own vector,
// so adding a part may invalidate it.
const message::part* find_part(const message& m, std::string_view name) {
  for (const message::part& p : m.parts())
    if (p.name == name) return &p;
  return nullptr;
}

// Walks the text of `m` in `lang`: `words` gets each run of its own words,
// `part` each part named in it.
template <typename Words, typename Part>
void walk(const message& m, language lang, Words words, Part part) {
  const std::string_view text = translation(m.english(), lang);
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      words(text.substr(start, i + 1 - start));  // one brace
      // Steps over both braces: in "{{a}}" the first run is "{", and the next starts at "a".
      start = ++i + 1;
      continue;
    }
    if (c != '{') continue;
    const std::size_t close = text.find('}', i);
    // No "}" follows, so the rest, "{open" say, goes out as words below.
    if (close == std::string_view::npos) break;
    const message::part* p = find_part(m, text.substr(i + 1, close - i - 1));
    // `start` stays put, so an unknown "{name}" goes out with the run around it.
    if (p == nullptr) continue;
    words(text.substr(start, i - start));
    part(*p);
    start = close + 1;
    i = close;
  }
  words(text.substr(start));
}

}  // namespace

// Does not go through walk, so braces have no meaning here and "{{" stays two.
std::string words_in_form(std::string_view utf8, text_form form) {
  text_buffer out;
  append_words(out, utf8, form);
  return std::string(out.view());
}

void append_message(text_buffer& out, const message& m, language lang,
                    text_form form, path_appender path,
                    path_appender shown_path) {
  walk(
      m, lang, [&](std::string_view w) { append_words(out, w, form); },
      [&](const message::part& p) {
        switch (p.kind) {
          case message::part_kind::text:
            // A part's text is not walked, so braces in a value come out as they are.
            append_shown_message(out, p.text, form);
            break;
          case message::part_kind::path:
            path(out, p.text, form);
            break;
          case message::part_kind::shown_path:
            shown_path(out, p.text, form);
            break;
          case message::part_kind::inner:
            append_message(out, p.inner.front(), lang, form, path, shown_path);
            break;
          case message::part_kind::system:
            append_shown_message(out, system_error_text(p.error, lang), form);
            break;
        }
      });
}

std::string message_text(const message& m, language lang) {
  std::string out;
  walk(
      m, lang, [&](std::string_view w) { out += w; },
      [&](const message::part& p) {
        // Inner messages recurse in the same language; path parts fall to the last branch, with no
        // byte converted or replaced.
        if (p.kind == message::part_kind::inner)
          out += message_text(p.inner.front(), lang);
        else if (p.kind == message::part_kind::system)
          out += system_error_text(p.error, lang);
        else
          out += p.text;
      });
  return out;
}
