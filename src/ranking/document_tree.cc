#include "ranking/document_tree.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>
#include <utility>

#include "text/quoted_text.h"
#include "text/utf8.h"

namespace {

bool is_identifier(std::string_view key) {
  if (key.empty() || (key[0] >= '0' && key[0] <= '9')) return false;
  for (const char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

// Where the byte at `offset` stands: its line and its column, counting
// characters, both from 1.
std::string line_and_column(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '\n') {
      ++line;
      column = 1;
    } else if ((b & 0xc0) != 0x80) {
      ++column;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

// What the parser says, without its own prefix and position; bytes that
// are no part of UTF-8 (the parser quotes what it last read) as \xHH.
std::string parser_message(std::string_view what) {
  if (what.starts_with("[json.exception.")) {
    const std::size_t end = what.find("] ");
    if (end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  const std::size_t column = what.find("column ");
  const std::size_t colon = what.find(": ", column);
  if (column != std::string_view::npos && colon != std::string_view::npos)
    what.remove_prefix(colon + 2);
  std::string out;
  for (std::size_t i = 0; i < what.size();) {
    const std::size_t n = utf8_sequence_length(what.substr(i));
    if (n == 0) {
      constexpr char hex[] = "0123456789ABCDEF";
      const auto b = static_cast<unsigned char>(what[i++]);
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 0x0f];
      continue;
    }
    out.append(what.substr(i, n));
    i += n;
  }
  return out;
}

// Builds the tree as the parser reports what it reads.
class tree_builder : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit tree_builder(std::string_view text, document_tree& tree)
      : text_(text), tree_(tree) {}

  bool null() override {
    add(json_node::kind::null);
    return true;
  }
  bool boolean(bool value) override {
    add(json_node::kind::boolean).truth = value;
    return true;
  }
  bool number_integer(number_integer_t value) override {
    add(json_node::kind::integer).integer = value;
    return true;
  }
  bool number_unsigned(number_unsigned_t value) override {
    if (value > static_cast<number_unsigned_t>(INT64_MAX)) {
      add(json_node::kind::number).text = std::to_string(value);
    } else {
      add(json_node::kind::integer).integer = static_cast<std::int64_t>(value);
    }
    return true;
  }
  bool number_float(number_float_t, const string_t& text) override {
    add(json_node::kind::number).text = text;
    return true;
  }
  bool string(string_t& value) override {
    add(json_node::kind::string).text = std::move(value);
    return true;
  }
  bool binary(binary_t&) override { return false; }  // not in JSON text

  bool start_object(std::size_t) override {
    return open(json_node::kind::object);
  }
  bool key(string_t& name) override {
    open_container& top = stack_.back();
    if (!top.keys.insert(name).second) {
      tree_.problems.push_back(
          {top.path,
           tr("the key {key} is given twice").with("key", quoted_start(name))});
    }
    key_ = std::move(name);
    return true;
  }
  bool end_object() override {
    stack_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    return open(json_node::kind::array);
  }
  bool end_array() override {
    stack_.pop_back();
    return true;
  }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& error) override {
    // The parser has read the byte at fault when it stops.
    tree_.problems.push_back({line_and_column(text_, position - 1),
                              untranslated(parser_message(error.what()))});
    return false;
  }

 private:
  struct open_container {
    // cppcheck-suppress unusedStructMember ; read through stack_.back()
    json_node* node;
    std::string path;
    std::unordered_set<std::string> keys;  // an object's, so far
  };

  // The path of the value that comes next.
  std::string next_path() const {
    if (stack_.empty()) return "document";
    const json_node& parent = *stack_.back().node;
    // The members of the document itself are named by their keys alone.
    const std::string_view at =
        stack_.size() == 1 ? std::string_view() : stack_.back().path;
    return parent.type == json_node::kind::array
               ? element_path(at, parent.items.size())
               : member_path(at, key_);
  }

  json_node& add(json_node::kind type) {
    json_node* node = &tree_.root;
    if (!stack_.empty()) {
      json_node& parent = *stack_.back().node;
      node = &parent.items.emplace_back();
      if (parent.type == json_node::kind::object) node->key = std::move(key_);
    }
    node->type = type;
    return *node;
  }
  bool open(json_node::kind type) {
    std::string at = next_path();
    if (stack_.size() == max_json_depth) {
      tree_.problems.push_back(
          {std::move(at), tr("objects and arrays nest more than {depth} deep")
                              .with("depth", max_json_depth)});
      return false;
    }
    stack_.push_back({&add(type), std::move(at), {}});
    return true;
  }

  std::string_view text_;
  document_tree& tree_;
  std::vector<open_container> stack_;
  std::string key_;
};

}  // namespace

const json_node* json_node::find(std::string_view name) const {
  for (const json_node& item : items)
    if (item.key == name) return &item;
  return nullptr;
}

std::string member_path(std::string_view object_path, std::string_view key) {
  // A path is made for every object and array read: a key kept whole would
  // cost its length for each of those within it.
  constexpr std::size_t longest_plain_key = 40;  // as quoted_start cuts
  std::string out(object_path);
  if (key.size() <= longest_plain_key && is_identifier(key)) {
    if (!out.empty()) out += '.';
    return out.append(key);
  }
  return out.append("[").append(quoted_start(key)).append("]");
}

std::string element_path(std::string_view array_path, std::size_t index) {
  return std::string(array_path) + "[" + std::to_string(index) + "]";
}

document_tree read_document_tree(std::string_view text) {
  document_tree tree;
  tree_builder builder(text, tree);
  tree.parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                          nlohmann::json::input_format_t::json,
                                          true, false);
  return tree;
}
