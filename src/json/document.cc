#include "json/document.h"

#include <algorithm>
#include <cstring>
#include <forward_list>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "display/play_time.h"
#include "json/exported_text.h"
#include "json/iso_date.h"
#include "json/json_reader.h"
#include "json/json_text_reader.h"
#include "json/quoted_text.h"
#include "text/sjis_texts.h"

namespace {

// What a value is, as the messages name it.
using value_kind = document_value::kind;

// The place a value has in the document, and so what is asked of it.
enum class role : std::uint8_t {
  root,
  files,
  file,
  games,
  game,
  ranking,
  entry,
  other,  // read for its syntax and its keys alone
};

bool is_identifier(std::string_view key) {
  if (key.empty() || (key[0] >= '0' && key[0] <= '9')) return false;
  for (const char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

// How a path names a member: ".games"; the document's own members by
// their keys alone; a key that is no identifier, or is long, as ["a key"],
// cut as every quote is.
std::string key_segment(std::string_view key, bool of_document) {
  constexpr std::size_t longest_plain_key = 40;
  if (key.size() <= longest_plain_key && is_identifier(key))
    return (of_document ? "" : ".") + std::string(key);
  return "[" + quoted_start(key) + "]";
}

std::string index_segment(std::size_t index) {
  return "[" + std::to_string(index) + "]";
}

// How a path names a value after its parent, kept as its parts: the text
// is made only for a path that is told or kept.
struct segment {
  bool is_key = false;
  bool of_document = false;  // a member of the document itself
  std::string_view key;      // a member's, valid while its parent is open
  std::size_t index = 0;     // an element's

  static segment member(std::string_view key, bool of_document) {
    return {true, of_document, key, 0};
  }
  static segment element(std::size_t index) {
    return {false, false, {}, index};
  }
  std::string text() const {
    return is_key ? key_segment(key, of_document) : index_segment(index);
  }
};

// The text of a path given as it is, or as what makes it.
template <class Where>
std::string path_text(const Where& where) {
  if constexpr (std::is_invocable_v<const Where&>)
    return where();
  else
    return std::string(where);
}

// A number as written, cut at 40 characters as quotes are.
std::string shown_number(std::string_view text) {
  constexpr std::size_t most = 40;
  if (text.size() <= most) return std::string(text);
  return std::string(text.substr(0, most)) + "...";
}

message kind_name(value_kind type) {
  switch (type) {
    case value_kind::null:
      return untranslated("null");
    case value_kind::boolean:
      return tr("true or false");
    case value_kind::number:
      return tr("an integer");
    case value_kind::string:
      return tr("a string");
    case value_kind::array:
      return tr("an array");
    case value_kind::object:
      return tr("an object");
  }
  return untranslated("null");
}

// A value as a message shows it.
message shown(value_kind type, const json_scalar* value) {
  if (value == nullptr) return kind_name(type);
  switch (value->type) {
    case json_scalar::kind::null:
      return untranslated("null");
    case json_scalar::kind::boolean:
      return untranslated(value->truth ? "true" : "false");
    case json_scalar::kind::number:
      return untranslated(shown_number(value->text));
    case json_scalar::kind::string:
      return untranslated(quoted_start(value->text));
  }
  return untranslated("null");
}

// A key as a message names it: "name".
std::string quoted_key(std::string_view key) {
  return "\"" + std::string(key) + "\"";
}

// A number's value when it is a whole one, as "5", "5.0" and "5e0" are;
// `fits` when it is below 10^18 in size.
struct whole_value {
  bool whole = false;
  bool fits = false;
  std::int64_t value = 0;
};

whole_value whole_number(std::string_view text) {
  std::size_t i = 0;
  const bool negative = text[0] == '-';
  if (negative) ++i;
  std::string_view digits_before;  // the integer part
  std::string_view digits_after;   // the fraction
  std::size_t from = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  digits_before = text.substr(from, i - from);
  if (i < text.size() && text[i] == '.') {
    from = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    digits_after = text.substr(from, i - from);
  }
  // The exponent, held to a size that cannot overflow; beyond it the
  // number is too large or not whole anyway.
  constexpr std::int64_t huge = 100000000;
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
      minus = text[i++] == '-';
    for (; i < text.size(); ++i)
      exponent = std::min(exponent * 10 + (text[i] - '0'), huge);
    if (minus) exponent = -exponent;
  }
  // The significant digits, without leading and trailing zeros, times ten
  // to `exponent`.
  std::string digits(digits_before);
  digits.append(digits_after);
  exponent -= static_cast<std::int64_t>(digits_after.size());
  const std::size_t first = digits.find_first_not_of('0');
  whole_value out;
  if (first == std::string::npos) return {true, true, 0};
  const std::size_t last = digits.find_last_not_of('0');
  exponent += static_cast<std::int64_t>(digits.size() - 1 - last);
  digits = digits.substr(first, last - first + 1);
  if (exponent < 0) return out;
  out.whole = true;
  if (static_cast<std::int64_t>(digits.size()) + exponent > 18) return out;
  std::int64_t value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  for (std::int64_t k = 0; k < exponent; ++k) value *= 10;
  out.fits = true;
  out.value = negative ? -value : value;
  return out;
}

bool is_empty_entry(const document_entry& e) {
  return e.name == texts::nobody.japanese && e.score == empty_entry.score &&
         e.seconds == empty_entry.time &&
         e.date == field_text(empty_entry.date) &&
         (!e.name_bytes || e.name_bytes->view() == texts::nobody.sjis) &&
         (!e.date_bytes ||
          e.date_bytes->view() == field_text(empty_entry.date));
}

// A merge's document adds "source" and "new", which tell where the entry
// came from: no part of the entry either.
constexpr std::string_view entry_keys[] = {
    "rank", "name",       "name_bytes", "score",  "seconds", "time",
    "date", "date_bytes", "date_iso",   "vacant", "source",  "new"};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes that the hex digits `text` stand for, two a byte, when they
// are at most `most`, none of them NUL: those a field holds before its
// terminator.
std::optional<stored_bytes> bytes_of(std::string_view text, std::size_t most) {
  if (text.size() % 2 != 0 || text.size() / 2 > most) return std::nullopt;
  stored_bytes out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hex_digit(text[i]);
    const int low = hex_digit(text[i + 1]);
    if (high < 0 || low < 0 || (high == 0 && low == 0)) return std::nullopt;
    out.bytes[out.size++] = static_cast<char>(high << 4 | low);
  }
  return out;
}

// The date_iso that `date` gives, or "" for none.
std::string iso_of(std::string_view date) {
  char iso[10];
  return put_iso_date(iso, date) ? std::string(iso, 10) : std::string();
}

// The stored date "'YY/MM/DD" of a date_iso "YYYY-MM-DD" that names a day
// the games' dates can hold, or "" for none.
std::string stored_date_of(std::string_view iso) {
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return {};
  std::string date = "'";
  date.append(iso.substr(2, 2)).append("/");
  date.append(iso.substr(5, 2)).append("/").append(iso.substr(8, 2));
  return iso_of(date) == iso ? date : std::string();
}

// `value`, or the container that opens at `at`, as the document keeps it;
// a text written with escapes is copied to `copy`.
document_value value_of(value_kind type, std::size_t at,
                        const json_scalar* value, std::string& copy) {
  document_value v;
  v.type = type;
  v.at = at;
  if (value == nullptr) return v;
  v.truth = value->truth;
  if (type != value_kind::string && type != value_kind::number) return v;
  if (value->in_text) {
    v.text = value->text;
  } else {
    copy = value->text;
    v.text = copy;
  }
  return v;
}

// The keys of an object, to tell one given twice. The first few are listed
// and looked through, as nearly every object has a handful; the rest go to
// a set, so that a mebibyte of keys costs little more than a few.
class key_set {
 public:
  // Adds `key`, which stays valid while the set is used, unless it is in
  // the set; false when it was.
  bool insert(std::string_view key) {
    if (contains(key)) return false;
    if (listed_ < first_.size()) {
      first_[listed_++] = {key.data(), key.size()};
    } else {
      if (!rest_) rest_.emplace();
      rest_->insert(key);
    }
    return true;
  }
  [[gnu::always_inline]] bool contains(std::string_view key) const {
    for (std::size_t i = 0; i < listed_; ++i)
      if (same(first_[i], key)) return true;
    return rest_ && in_rest(key);
  }

 private:
  // Set only up to listed_: a string_view would be cleared for every
  // object made, and most have fewer keys than room.
  struct listed_key {
    const char* data;
    std::size_t size;
  };
  // The first bytes compared here, and only the rest by memcmp: most keys
  // differ in them, and many are a letter or two.
  [[gnu::always_inline]] static bool same(const listed_key& a,
                                          std::string_view b) {
    return a.size == b.size() &&
           (b.empty() ||
            (a.data[0] == b[0] &&
             (b.size() == 1 ||
              std::memcmp(a.data + 1, b.data() + 1, b.size() - 1) == 0)));
  }
  [[gnu::noinline]] bool in_rest(std::string_view key) const {
    return rest_->contains(key);
  }
  std::array<listed_key, 8> first_;
  std::size_t listed_ = 0;
  std::optional<std::unordered_set<std::string_view>> rest_;
};

// Makes `x` anew in its place, which costs less than assigning it a new one
// member by member: once for every entry and game read.
template <class T>
void anew(T& x) {
  std::destroy_at(&x);
  std::construct_at(&x);
}

class shape_reader final : public json_handler {
 public:
  shape_reader(std::string_view text, document_source source)
      : text_(text), source_(source) {
    out_.text = text;
  }

  document read() {
    if (std::optional<json_syntax_fault> f =
            json_reading::text_reader<shape_reader>(text_, *this).run()) {
      if (f->not_utf8 && source_ == document_source::edited)
        // TRANSLATORS: {fault} is the fault of a byte that is not UTF-8.
        f->what = tr("{fault}: save the text as UTF-8 (an edit's text is "
                     "UTF-8 in every locale)")
                      .with("fault", std::move(f->what));
      faults_.add(f->at, std::move(f->what));
    } else {
      out_.parsed = true;
    }
    return std::move(out_);
  }

  // The reading loop (json/json_text_reader.h) calls these for every
  // value and key, and has them inlined.
  [[gnu::always_inline]] void start_object(std::size_t at) override {
    open(value_kind::object, at, nullptr);
  }
  [[gnu::always_inline]] void start_array(std::size_t at) override {
    open(value_kind::array, at, nullptr);
  }
  [[gnu::always_inline]] void scalar(const json_scalar& value,
                                     std::size_t at) override {
    const value_kind type =
        value.type == json_scalar::kind::null      ? value_kind::null
        : value.type == json_scalar::kind::boolean ? value_kind::boolean
        : value.type == json_scalar::kind::number  ? value_kind::number
                                                   : value_kind::string;
    open(type, at, &value);
  }
  [[gnu::always_inline]] void key(std::string_view name,
                                  std::size_t at) override;
  [[gnu::noinline]] void entry_key(std::string_view name, std::size_t at);
  [[gnu::always_inline]] void end_object(std::size_t at) override;
  [[gnu::always_inline]] void end_array(std::size_t at) override;

 private:
  struct frame {
    // Its own constructor, not a defaulted one: made anew for every value
    // read, it is not zeroed whole before its members are set.
    frame() {}
    role r = role::other;
    bool is_object = false;
    std::size_t at = 0;
    segment seg;            // how the path names it after its parent
    std::size_t count = 0;  // an array's elements so far
    // An object's keys so far: views of the text, or of `copies` for keys
    // written with escapes.
    key_set keys;
    std::forward_list<std::string> copies;
    // The member being read: its key, in the text or in `key_copy`.
    std::string_view key;
    std::string key_copy;
    bool repeated = false;  // its key was given before
  };

  struct entry_state {
    // Its own constructor, not a defaulted one: made anew for every
    // entry read, it is not zeroed whole before its members are set.
    entry_state() {}
    std::size_t at = 0;
    bool whole = true;
    bool has_name = false, has_score = false, has_seconds = false,
         has_date = false;
    bool name_fine = false, date_fine = false;
    std::string name_copy, date_copy, rank_copy;         // texts with escapes
    std::optional<stored_bytes> name_bytes, date_bytes;  // as given
    document_entry e;
    std::optional<std::int64_t> score, seconds;
    std::optional<std::string> time;
    std::size_t time_at = 0;
    bool has_date_iso = false;
    std::optional<std::string> date_iso;  // nullopt: null
    std::size_t date_iso_at = 0;
    bool date_iso_fine = false;
    bool vacant = false;
    std::size_t vacant_at = 0;
  };

  struct game_state {
    // As entry_state.
    game_state() {}
    std::size_t at = 0;
    bool has_number = false;
    std::optional<std::int64_t> number;
    std::size_t number_at = 0;
    bool has_ranking = false;
    document_game game;
    std::string title_copy;  // a title with escapes
    std::size_t results = 0;
    std::size_t eleventh_at = 0;
    std::size_t faults_before = 0;  // found before it began
    bool unnumbered = false;        // a fault kept before its number was read
  };

  // The path of the frames open up to and with `depth`, then `last`.
  std::string path(std::size_t depth,
                   const std::optional<segment>& last = {}) const {
    std::string out;
    for (std::size_t k = 1; k <= depth && k < stack_.size(); ++k)
      out += stack_[k].seg.text();
    if (last) out += last->text();
    return out.empty() ? "document" : out;
  }
  std::string here() const { return path(stack_.size() - 1); }
  // What makes the path of the value at `last` in the innermost frame, or
  // of the innermost frame and then `member` (".time").
  auto path_to(segment last) const {
    return [this, last] { return path(stack_.size() - 1, last); };
  }
  auto here_then(std::string_view member) const {
    return [this, member] { return here() + std::string(member); };
  }
  // The game open (the fifth frame), as its path names it.
  static constexpr std::size_t game_depth = 4;
  std::string game_path() const { return path(game_depth); }

  // The place at `where`, in the game open (its fifth frame) and the entry
  // open (an element of its ranking, the sixth), or the entry at `rank`.
  document_place place_of(const std::string& where, int rank) {
    document_place p{where};
    if (finishing_game_ || (stack_.size() > 4 && stack_[4].r == role::game)) {
      if (game_.number)
        p.game = static_cast<int>(*game_.number);
      else
        game_.unnumbered = true;
    }
    if (rank == 0 && stack_.size() > 6 && stack_[5].r == role::ranking)
      rank = static_cast<int>(stack_[5].count);
    p.rank = rank;
    return p;
  }

  // A fault at `at`, in the place `where` names, of which `what` makes the
  // message. The path (`where` may be what makes it) and the message are
  // made only for a fault among those kept: past them a fault costs its
  // count alone.
  template <class Where, class What>
  void fault(std::size_t at, const Where& where, const What& what,
             int rank = 0) {
    if (!faults_.wanted(at)) return faults_.count_one();
    faults_.add(at, place_of(path_text(where), rank), what());
  }
  // A value of the wrong kind.
  template <class Where>
  void wrong(std::size_t at, const Where& where, value_kind type,
             const json_scalar* value, value_kind wanted, int rank = 0) {
    // TRANSLATORS: {value} is a JSON value or "an array", "an object";
    // {kind} is "an integer", "a string" and the like.
    fault(
        at, where,
        [&] {
          return tr("is {value}, not {kind}")
              .with("value", shown(type, value))
              .with("kind", kind_name(wanted));
        },
        rank);
  }

  // Inlined into the reading loop (json/json_text_reader.h), which calls
  // it for nearly every value.
  [[gnu::always_inline]] void open(value_kind type, std::size_t at,
                                   const json_scalar* value);
  [[gnu::noinline]] void repeated_key(std::string_view name, std::size_t at);
  [[gnu::noinline]] void escaped_key(frame& f, std::string_view name);
  [[gnu::noinline]] void new_key(frame& f, std::string_view name,
                                 std::size_t at);
  [[gnu::noinline]] void open_root(value_kind type, std::size_t at,
                                   const json_scalar* value);
  void push(role r, value_kind type, std::size_t at, const segment& seg);
  [[gnu::noinline]] role place_root(value_kind type, std::size_t at,
                                    const json_scalar* value);
  [[gnu::noinline]] role place_in(const frame& parent, value_kind type,
                                  std::size_t at, const json_scalar* value,
                                  const segment& seg);
  void entry_member(const frame& parent, value_kind type, std::size_t at,
                    const json_scalar* value, const segment& seg);
  template <class Where, class Range>
  std::optional<std::int64_t> integer(value_kind type, std::size_t at,
                                      const json_scalar* value,
                                      const Where& where, std::int64_t low,
                                      std::int64_t high, const Range& range);
  void finish_entry();
  void keep_texts_at_fault();
  void finish_game(const frame& f);
  [[gnu::noinline]] void finish_file(const frame& f);
  [[gnu::noinline]] void finish_files(const frame& f);
  void finish_game_faults(const frame& f);

  // Makes `text`, when it is in `copy`, a view of the document's own copy.
  void keep(std::string_view& text, std::string& copy) {
    if (copy.empty() || text.data() != copy.data()) return;
    out_.copies.push_back(std::move(copy));
    text = out_.copies.back();
  }

  std::string_view text_;
  document_source source_;
  document out_;
  fault_list& faults_ = out_.faults;
  std::vector<frame> stack_;
  bool root_seen_ = false;
  bool has_files_ = false;
  bool has_games_ = false;
  entry_state entry_;
  game_state game_;
  bool finishing_game_ = false;
  std::array<std::string, game_count> listed_at_;
  // Entries whose texts at fault are kept: no more than a hundred, since
  // each has a fault of its own before the next one's.
  std::size_t kept_at_fault_ = 0;
};

// A value is placed in its parent, and a container gets its frame. A
// scalar that nothing is asked of, most of those of a hostile document, is
// counted and done with; place_in asks the rest.
inline void shape_reader::open(value_kind type, std::size_t at,
                               const json_scalar* value) {
  if (stack_.empty()) return open_root(type, at, value);
  frame& parent = stack_.back();
  const bool asked =
      parent.r != role::other && !(parent.is_object && parent.repeated);
  if (!asked && value != nullptr) {
    ++parent.count;
    return;
  }
  const segment seg = parent.is_object
                          ? segment::member(parent.key, stack_.size() == 1)
                          : segment::element(parent.count);
  const role r = asked ? place_in(parent, type, at, value, seg) : role::other;
  ++parent.count;
  if (value == nullptr) push(r, type, at, seg);
}

void shape_reader::open_root(value_kind type, std::size_t at,
                             const json_scalar* value) {
  const role r = place_root(type, at, value);
  if (value == nullptr) push(r, type, at, {});
}

void shape_reader::push(role r, value_kind type, std::size_t at,
                        const segment& seg) {
  frame& f = stack_.emplace_back();
  f.r = r;
  f.is_object = type == value_kind::object;
  f.at = at;
  f.seg = seg;
}

role shape_reader::place_root(value_kind type, std::size_t at,
                              const json_scalar* value) {
  root_seen_ = true;
  if (type == value_kind::object) return role::root;
  wrong(at, "document", type, value, value_kind::object);
  return role::other;
}

// What is asked of the value that comes at `at` in `parent`, and the role
// it has.
role shape_reader::place_in(const frame& parent, value_kind type,
                            std::size_t at, const json_scalar* value,
                            const segment& seg) {
  // Inlined: every entry is asked to be an object here.
  auto expect = [&](value_kind wanted, role r) __attribute__((always_inline)) {
    if (type == wanted) return r;
    // An element of a ranking is the entry at its place.
    const int rank =
        parent.r == role::ranking ? static_cast<int>(parent.count + 1) : 0;
    wrong(at, path_to(seg), type, value, wanted, rank);
    return role::other;
  };
  switch (parent.r) {
    case role::root:
      if (parent.key != "files") return role::other;
      has_files_ = true;
      return expect(value_kind::array, role::files);
    case role::files:
      if (parent.count != 0) return role::other;
      return expect(value_kind::object, role::file);
    case role::file:
      if (parent.key == "path" || parent.key == "status") {
        std::optional<document_value>& slot =
            parent.key == "path" ? out_.path : out_.status;
        std::string copy;
        slot = value_of(type, at, value, copy);
        keep(slot->text, copy);
        return role::other;
      }
      if (parent.key != "games") return role::other;
      has_games_ = true;
      out_.has_games = type == value_kind::array;
      out_.games_at = at;
      return expect(value_kind::array, role::games);
    case role::games: {
      const role r = expect(value_kind::object, role::game);
      if (r == role::game) {
        anew(game_);
        game_.game.whole = true;
        game_.at = at;
        game_.faults_before = faults_.found();
      }
      return r;
    }
    case role::game:
      if (parent.key == "game") {
        game_.has_number = true;
        game_.number_at = at;
        game_.number =
            integer(type, at, value, here_then(".game"), 1, game_count,
                    [] { return tr("a game is 1 to 7"); });
        return role::other;
      }
      if (parent.key == "title") {
        game_.game.title = value_of(type, at, value, game_.title_copy);
        return role::other;
      }
      if (parent.key != "ranking") return role::other;
      game_.has_ranking = true;
      return expect(value_kind::array, role::ranking);
    case role::ranking: {
      ++game_.game.listed_count;
      const role r = expect(value_kind::object, role::entry);
      if (r == role::entry) {
        anew(entry_);
        entry_.at = at;
        entry_.e.position = static_cast<int>(parent.count + 1);
      } else {
        // An entry at fault counts as a result: it is none of the empty.
        game_.game.whole = false;
        if (++game_.results == rank_count + 1) game_.eleventh_at = at;
      }
      return r;
    }
    case role::entry:
      entry_member(parent, type, at, value, seg);
      return role::other;
    case role::other:
      break;
  }
  return role::other;
}

template <class Where, class Range>
std::optional<std::int64_t> shape_reader::integer(
    value_kind type, std::size_t at, const json_scalar* value,
    const Where& where, std::int64_t low, std::int64_t high,
    const Range& range) {
  if (type != value_kind::number) {
    wrong(at, where, type, value, value_kind::number);
    return std::nullopt;
  }
  const whole_value w = whole_number(value->text);
  if (w.whole && w.fits && w.value >= low && w.value <= high) return w.value;
  if (w.whole)
    fault(at, where, [&] {
      return tr("is {value}; {range}")
          .with("value", shown_number(value->text))
          .with("range", range());
    });
  else
    wrong(at, where, type, value, value_kind::number);
  return std::nullopt;
}

void shape_reader::entry_member(const frame& parent, value_kind type,
                                std::size_t at, const json_scalar* value,
                                const segment& seg) {
  entry_state& s = entry_;
  const std::string_view member = parent.key;
  const auto where = path_to(seg);
  // A text member other than the name and the date, copied.
  auto text = [&](std::optional<std::string>& into) {
    if (type != value_kind::string) {
      wrong(at, where, type, value, value_kind::string);
      s.whole = false;
      return false;
    }
    into = std::string(value->text);
    return true;
  };
  if (member == "name" || member == "date") {
    const bool name = member == "name";
    (name ? s.has_name : s.has_date) = true;
    if (type != value_kind::string) {
      wrong(at, where, type, value, value_kind::string);
      s.whole = false;
      return;
    }
    // Kept where it is in the text when it can be: a long name is not
    // copied.
    std::string& copy = name ? s.name_copy : s.date_copy;
    if (!value->in_text) copy = value->text;
    (name ? s.e.name : s.e.date) =
        value->in_text ? value->text : std::string_view(copy);
    (name ? s.e.name_at : s.e.date_at) = at;
    (name ? s.name_fine : s.date_fine) = true;
  } else if (member == "name_bytes" || member == "date_bytes") {
    const bool name = member == "name_bytes";
    if (type != value_kind::string) {
      wrong(at, where, type, value, value_kind::string);
      s.whole = false;
      return;
    }
    const std::size_t most = name ? 16 : 9;
    std::optional<stored_bytes>& bytes = name ? s.name_bytes : s.date_bytes;
    bytes = bytes_of(value->text, most);
    if (bytes) return;
    s.whole = false;
    fault(at, where, [&] {
      // TRANSLATORS: {key} is name_bytes or date_bytes.
      message range = tr(
          "{key} holds up to {most} bytes other than 00, two hex digits each");
      range.with("key", std::string(member))
          .with("most", static_cast<long long>(most));
      return tr("is {value}; {range}")
          .with("value", quoted_start(value->text))
          .with("range", std::move(range));
    });
  } else if (member == "score") {
    s.has_score = true;
    s.score = integer(type, at, value, where, -32768, 32767,
                      [] { return tr("a score is -32768 to 32767"); });
    if (!s.score) s.whole = false;
  } else if (member == "seconds") {
    s.has_seconds = true;
    s.seconds = integer(type, at, value, where, 0, 16777215,
                        [] { return tr("seconds are 0 to 16777215"); });
    if (!s.seconds) s.whole = false;
  } else if (member == "time") {
    s.time_at = at;
    text(s.time);
  } else if (member == "date_iso") {
    s.has_date_iso = true;
    s.date_iso_at = at;
    if (type == value_kind::null) {
      s.date_iso_fine = true;
    } else {
      s.date_iso_fine = text(s.date_iso);
    }
  } else if (member == "rank") {
    s.e.rank = value_of(type, at, value, s.rank_copy);
  } else if (member == "vacant") {
    s.vacant_at = at;
    if (type != value_kind::boolean) {
      wrong(at, where, type, value, value_kind::boolean);
      s.whole = false;
    } else {
      s.vacant = value->truth;
    }
  }
}

// A key given again, the one of a hostile document, is counted here; the
// first of each, and its fault where it is told, go out of line.
inline void shape_reader::key(std::string_view name, std::size_t at) {
  frame& f = stack_.back();
  const std::less_equal<const char*> not_after;
  const bool in_text =
      not_after(text_.data(), name.data()) &&
      not_after(name.data() + name.size(), text_.data() + text_.size());
  if (!in_text) {
    escaped_key(f, name);
  } else {
    f.repeated = f.keys.contains(name);
    f.key = name;
    if (!f.repeated) return new_key(f, name, at);
  }
  if (f.repeated) {
    if (f.r == role::entry) entry_.whole = false;
    if (!faults_.wanted(at)) return faults_.count_one();
    return repeated_key(name, at);
  }
  if (f.r == role::entry) entry_key(name, at);
}

void shape_reader::new_key(frame& f, std::string_view name, std::size_t at) {
  f.keys.insert(name);
  if (f.r == role::entry) entry_key(name, at);
}

// A key written with escapes: a view of the reader's own copy, which the
// next string overwrites.
void shape_reader::escaped_key(frame& f, std::string_view name) {
  f.repeated = f.keys.contains(name);
  if (!f.repeated) f.keys.insert(f.copies.emplace_front(name));
  f.key_copy = name;
  f.key = f.key_copy;
}

void shape_reader::repeated_key(std::string_view name, std::size_t at) {
  fault(
      at, [this] { return here(); },
      [&] {
        return tr("the key {key} is given twice")
            .with("key", quoted_start(name));
      });
}

void shape_reader::entry_key(std::string_view name, std::size_t at) {
  for (const std::string_view k : entry_keys)
    if (name == k) return;
  entry_.whole = false;
  fault(at, path_to(segment::member(name, false)), [] {
    return tr(
        "is no key of an entry, which has name, score, seconds and date, "
        "and may have rank, time, date_iso, vacant, name_bytes and "
        "date_bytes");
  });
}

// Called while the entry's frame is still open, so that here() is its path.
void shape_reader::finish_entry() {
  entry_state& s = entry_;
  const int rank = s.e.position;
  const auto where = [this] { return here(); };
  const bool has[] = {s.has_name, s.has_score, s.has_seconds, s.has_date};
  const char* const keys[] = {"name", "score", "seconds", "date"};
  const auto missing = static_cast<std::size_t>(
      std::count(std::begin(has), std::end(has), false));
  if (missing != 0) s.whole = false;
  // The faults of the keys it lacks are all at the entry's place: past
  // those kept, they are counted together.
  if (missing != 0 && !faults_.wanted(s.at)) {
    faults_.count(missing);
  } else {
    for (std::size_t k = 0; k < std::size(has); ++k)
      if (!has[k])
        fault(
            s.at, where,
            [&] { return tr("has no {key}").with("key", quoted_key(keys[k])); },
            rank);
  }
  if (s.time && s.seconds) {
    const std::array<char, 8> want =
        format_play_time(static_cast<std::int32_t>(*s.seconds));
    const std::string_view hms(want.data(), want.size());
    if (*s.time != hms) {
      s.whole = false;
      fault(
          s.time_at, here_then(".time"),
          [&] {
            return tr("is {value}, but seconds {seconds} is {time}: change "
                      "seconds, or drop time")
                .with("value", quoted_start(*s.time))
                .with("seconds", static_cast<long long>(*s.seconds))
                .with("time", quoted_text(hms));
          },
          rank);
    }
  }
  if (!s.date_iso_fine) {
    if (s.has_date_iso) s.whole = false;
  } else if (s.has_date_iso && s.date_fine) {
    // A derived key agrees with what it is derived from, or says so.
    const std::string want = iso_of(s.e.date);
    const std::string given = s.date_iso ? *s.date_iso : std::string();
    if (want != given) {
      s.whole = false;
      fault(
          s.date_iso_at, here_then(".date_iso"),
          [&] {
            const std::string is =
                s.date_iso ? quoted_start(*s.date_iso) : std::string("null");
            const std::string date = quoted_start(s.e.date);
            const std::string match =
                s.date_iso ? stored_date_of(*s.date_iso) : std::string();
            message what =
                match.empty()
                    ? tr("is {value}, but date {date} gives {iso}: change "
                         "date, or drop date_iso")
                    : tr("is {value}, but date {date} gives {iso}: change "
                         "date to {match}, or drop date_iso")
                          .with("match", quoted_text(match));
            what.with("value", is).with("date", date);
            what.with("iso",
                      want.empty() ? std::string("null") : quoted_text(want));
            return what;
          },
          rank);
    }
  }
  document_game& g = game_.game;
  const bool fine =
      s.whole && s.score && s.seconds && s.name_fine && s.date_fine;
  if (fine) {
    s.e.score = static_cast<std::int16_t>(*s.score);
    s.e.seconds = static_cast<std::int32_t>(*s.seconds);
    // Bytes beside a text changed since they were given are no fault: the
    // text is stored.
    if (s.name_bytes && exported_text(s.name_bytes->view()) == s.e.name)
      s.e.name_bytes = s.name_bytes;
    if (s.date_bytes && exported_text(s.date_bytes->view()) == s.e.date)
      s.e.date_bytes = s.date_bytes;
    s.e.empty = is_empty_entry(s.e);
    // An entry filled in where the document had an empty one keeps its
    // mark: it is not dropped in silence.
    if (s.vacant && !s.e.empty) {
      fault(
          s.vacant_at, here_then(".vacant"),
          [] {
            return tr(
                "is true, but the entry is not the empty one: drop "
                "\"vacant\" to keep it, or the entry to remove it");
          },
          rank);
      s.whole = false;
    }
  }
  const bool empty = s.whole && fine && s.e.empty;
  if (!empty && ++game_.results == rank_count + 1) game_.eleventh_at = s.at;
  if (!(s.whole && fine)) {
    g.whole = false;
    keep_texts_at_fault();
    return;
  }
  // Kept: the first ten listed, and results up to the tenth.
  if (g.listed_count <= rank_count || (!empty && game_.results <= rank_count)) {
    keep(s.e.name, s.name_copy);
    keep(s.e.date, s.date_copy);
    if (s.e.rank) keep(s.e.rank->text, s.rank_copy);
    s.e.path = here();
    g.listed.push_back(std::move(s.e));
  }
}

// The name and date of an entry at fault, where they are strings and a
// fault of theirs could still be among those told.
void shape_reader::keep_texts_at_fault() {
  entry_state& s = entry_;
  if (kept_at_fault_ == most_faults) return;
  const bool name = s.name_fine && faults_.wanted(s.e.name_at);
  const bool date = s.date_fine && faults_.wanted(s.e.date_at);
  if (!name && !date) return;
  ++kept_at_fault_;
  std::vector<document_text>& texts = game_.game.texts_at_fault;
  const std::string where = here();
  if (name) {
    keep(s.e.name, s.name_copy);
    texts.push_back(
        {where + ".name", s.e.position, true, s.e.name, s.e.name_at});
  }
  if (date) {
    keep(s.e.date, s.date_copy);
    texts.push_back(
        {where + ".date", s.e.position, false, s.e.date, s.e.date_at});
  }
}

// Called while the game's frame is still open, as finish_entry.
void shape_reader::finish_game(const frame& f) {
  game_state& s = game_;
  // The faults kept before the game's number was read get it now.
  if (s.number && s.unnumbered)
    faults_.name_game(s.faults_before, static_cast<int>(*s.number));
  finishing_game_ = true;
  finish_game_faults(f);
  finishing_game_ = false;
}

void shape_reader::finish_game_faults(const frame& f) {
  game_state& s = game_;
  const auto where = [this] { return game_path(); };
  if (!s.has_number)
    fault(f.at, where,
          [] { return tr("has no {key}").with("key", quoted_key("game")); });
  if (!s.has_ranking)
    fault(f.at, where,
          [] { return tr("has no {key}").with("key", quoted_key("ranking")); });
  if (s.results > rank_count)
    fault(s.eleventh_at, here_then(".ranking"), [&] {
      return tr("it has {count} results; a ranking holds at most 10")
          .with("count", static_cast<long long>(s.results));
    });
  if (!s.number) return;
  const auto i = static_cast<std::size_t>(*s.number - 1);
  if (!listed_at_[i].empty()) {
    fault(s.number_at, here_then(".game"), [&] {
      return tr("game {game} is listed twice, also at {place}")
          .with("game", static_cast<long long>(*s.number))
          .with("place", listed_at_[i]);
    });
    return;
  }
  listed_at_[i] = game_path();
  if (!s.has_ranking) return;
  s.game.game = static_cast<int>(*s.number);
  s.game.path = listed_at_[i];
  s.game.whole = s.game.whole && s.results <= rank_count;
  if (s.game.title) keep(s.game.title->text, s.title_copy);
  out_.games[i] = std::move(s.game);
}

// The frame closing is finished while it is still open, so that its path
// can be made, and goes after.
inline void shape_reader::end_object(std::size_t) {
  const frame& f = stack_.back();
  switch (f.r) {
    case role::root:
    case role::file:
      finish_file(f);
      break;
    case role::game:
      finish_game(f);
      break;
    case role::entry:
      finish_entry();
      break;
    default:
      break;
  }
  stack_.pop_back();
}

inline void shape_reader::end_array(std::size_t) {
  const frame& f = stack_.back();
  if (f.r == role::files && f.count != 1) finish_files(f);
  stack_.pop_back();
}

// The document and its file, and the list of files: each closes once.
void shape_reader::finish_file(const frame& f) {
  if (f.r == role::root && !has_files_)
    fault(f.at, "document",
          [] { return tr("has no {key}").with("key", quoted_key("files")); });
  if (f.r == role::file && !has_games_)
    fault(f.at, "files[0]",
          [] { return tr("has no {key}").with("key", quoted_key("games")); });
}

void shape_reader::finish_files(const frame& f) {
  fault(f.at, "files", [&] {
    return tr("holds {count} files; a document to import holds exactly one")
        .with("count", static_cast<long long>(f.count));
  });
}

}  // namespace

bool same_value(const document_value& a, const document_value& b) {
  using kind = document_value::kind;
  if (a.type != b.type || a.type == kind::array || a.type == kind::object)
    return false;
  if (a.type == kind::boolean) return a.truth == b.truth;
  return a.text == b.text;
}

import_problem out_of_memory_problem() {
  return {"", tr("out of memory while reading it")};
}

document read_document(std::string_view text, document_source source) {
  document doc;
  doc.text = text;
  if (text.size() > max_document_size) {
    doc.refused = {
        "", at_place("document",
                     tr("is more than 1 MiB (1,048,576 bytes); not read"))};
    return doc;
  }
  try {
    return shape_reader(text, source).read();
  } catch (const std::bad_alloc&) {
    doc.refused = out_of_memory_problem();
  }
  return doc;
}
