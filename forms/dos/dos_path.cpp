#include "forms/dos/dos_path.h"

#include <cstddef>

#include "forms/core/cp850.h"
#include "forms/core/text.h"

namespace forms {
namespace {

constexpr std::size_t kListTextLimit = 128;

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char upper_char(char c) { return static_cast<char>(upper_case_byte(static_cast<std::uint8_t>(c))); }

bool has_drive_prefix(std::string_view text) {
  return text.size() >= 2 && is_drive_letter(text[0]) && text[1] == ':';
}

// An absolute path taken apart: its drive letter and its components, outermost first.
struct PathParts {
  char drive = 'C';
  std::vector<std::string> components;
};

// Applies the components of `text` to `parts`: "." stays, ".." goes up (not past the root),
// empty components from doubled separators vanish, names go in upper case.
void apply_components(PathParts& parts, std::string_view text) {
  for (const std::string_view component : split_text(text, "\\/")) {
    if (component == "..") {
      if (!parts.components.empty()) parts.components.pop_back();
    } else if (!component.empty() && component != ".") {
      std::string name;
      name.reserve(component.size());
      for (const char c : component) name.push_back(upper_char(c));
      parts.components.push_back(std::move(name));
    }
  }
}

// An absolute path in canonical parts; a path without a drive counts as on C:.
PathParts parse_absolute(std::string_view path) {
  PathParts parts;
  if (has_drive_prefix(path)) {
    parts.drive = upper_char(path[0]);
    path.remove_prefix(2);
  }
  apply_components(parts, path);
  return parts;
}

std::string join(const PathParts& parts) {
  std::string path{parts.drive, ':', '\\'};
  for (std::size_t i = 0; i < parts.components.size(); ++i) {
    if (i > 0) path.push_back('\\');
    path += parts.components[i];
  }
  return path;
}

// Matches one pattern against a name: "*" any run, "?" one character. Backtracks only to
// the last "*", which keeps the work linear in practice.
bool matches_one(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || upper_char(pattern[p]) == name[n])) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::string normalise_list_text(std::string_view text) {
  std::string kept;
  bool in_brackets = false;
  for (const char c : text) {
    if (kept.size() == kListTextLimit) break;
    if (in_brackets) {
      in_brackets = c != ']';
    } else if (c == '[') {
      in_brackets = true;
    } else if (c != ' ' && c != '\t') {
      kept.push_back(ascii_upper(c));
    }
  }
  return kept;
}

std::string resolve_dos_path(std::string_view current, std::string_view text,
                             const std::function<std::string(char drive)>& drive_directory) {
  PathParts parts = parse_absolute(current);
  if (has_drive_prefix(text)) {
    const char drive = upper_char(text[0]);
    text.remove_prefix(2);
    if (drive != parts.drive) {
      parts = parse_absolute(drive_directory(drive));
      parts.drive = drive;
    }
  }
  if (!text.empty() && is_separator(text.front())) parts.components.clear();
  apply_components(parts, text);
  return join(parts);
}

bool matches_pattern(std::string_view patterns, std::string_view name) {
  for (const std::string_view pattern : split_text(patterns, ";")) {
    // "*.*" also takes names without a dot; an empty part takes nothing.
    if (pattern == "*.*" || (!pattern.empty() && matches_one(pattern, name))) return true;
  }
  return false;
}

SplitPath split_dos_path(std::string_view path) {
  const std::size_t last = path.rfind('\\');
  if (last == std::string_view::npos) return {"", std::string(path)};
  const bool at_root = last == 2 && has_drive_prefix(path);
  const std::size_t directory_length = at_root ? last + 1 : last;
  return {std::string(path.substr(0, directory_length)), std::string(path.substr(last + 1))};
}

std::string child_path(std::string_view directory, std::string_view name, char separator) {
  std::string path(directory);
  if (path.empty() || path.back() != separator) path.push_back(separator);
  path += name;
  return path;
}

}  // namespace forms
