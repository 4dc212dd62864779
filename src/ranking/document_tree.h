// A JSON text read strictly (RFC 8259) into a tree of values, for the
// import to walk. nlohmann-json does the parsing; what it lets pass by
// itself, a key repeated within one object, is caught here.
#ifndef TARVO_RANKING_DOCUMENT_TREE_H
#define TARVO_RANKING_DOCUMENT_TREE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ranking/json_import.h"

struct json_node {
  enum class kind : std::uint8_t {
    null,
    boolean,
    integer,  // a number without fraction or exponent that fits 64 bits
    number,   // any other number
    string,
    array,
    object,
  };

  kind type = kind::null;
  bool truth = false;            // boolean
  std::int64_t integer = 0;      // integer
  std::string text;              // string: its value; number: as written
  std::string key;               // in an object: the key it stands under
  std::vector<json_node> items;  // array or object: in document order

  // The member under `name`, the first when it is there twice, or null.
  const json_node* find(std::string_view name) const;
};

// How the import names a place in the document: "files[0].games[2]", a key
// that is no identifier, or is long, as ["a key"] (cut short when long).
std::string member_path(std::string_view object_path, std::string_view key);
std::string element_path(std::string_view array_path, std::size_t index);

// What reading the text found. With a syntax error nothing is `parsed`;
// the problems say where it is, as "LINE:COLUMN" (1-based, the column in
// characters). A key given twice in one object is a problem at the object's
// path; the tree keeps both, and find() the first.
struct document_tree {
  json_node root;
  bool parsed = false;
  std::vector<import_problem> problems;
};

// Objects and arrays nest at most this deep.
inline constexpr std::size_t max_json_depth = 64;

document_tree read_document_tree(std::string_view text);

#endif
