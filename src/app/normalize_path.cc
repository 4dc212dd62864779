#include "app/normalize_path.h"

std::string normalize_path(std::string_view path) {
  std::string p(path);
  for (std::size_t i = 0; i < p.size(); ++i) {
    char& c = p[i];
    if (is_sjis_lead_byte(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '\\') c = '/';
  }
  return p;
}
