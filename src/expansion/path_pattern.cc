#include "expansion/path_pattern.h"

std::vector<path_component> path_components(std::string_view path) {
  std::vector<path_component> parts;
  for (;;) {
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
      parts.push_back({path, {}});
      return parts;
    }
    const std::size_t next = path.find_first_not_of('/', slash);
    const std::size_t end = next == std::string_view::npos ? path.size() : next;
    parts.push_back({path.substr(0, slash), path.substr(slash, end - slash)});
    path.remove_prefix(end);
    if (path.empty()) {
      parts.push_back({path, {}});
      return parts;
    }
  }
}

bool has_wildcard(std::string_view component, const directory_search& search) {
  if (component.find_first_of("*?") != std::string_view::npos) return true;
  // A bracket expression takes three characters of the pattern or more for
  // one of the name, so a component without "*" and "?" that the matcher
  // does not match against its own text holds one: asking the matcher keeps
  // its own idea of where a bracket expression ends.
  return component.find('[') != std::string_view::npos &&
         !search.matches(component, component);
}

bool may_take_name(std::string_view name, std::string_view pattern,
                   bool last_component) {
  if (!name.starts_with('.')) return true;
  if (name == "." || name == "..") return false;
  return !last_component && pattern.starts_with('.');
}
