#include "forms/dos/dos_path.h"

#include <cstddef>
#include <vector>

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
// empty components from doubled separators vanish, names go in upper case unless asked
// to stay as given.
void apply_components(PathParts& parts, std::string_view text, NameCase name_case) {
  for (const std::string_view component : split_text(text, "\\/")) {
    if (component == "..") {
      if (!parts.components.empty()) parts.components.pop_back();
    } else if (!component.empty() && component != ".") {
      std::string name(component);
      if (name_case == NameCase::kUpper) {
        for (char& c : name) c = upper_char(c);
      }
      parts.components.push_back(std::move(name));
    }
  }
}

// An absolute path in canonical parts; a path without a drive counts as on C:.
PathParts parse_absolute(std::string_view path, NameCase name_case) {
  PathParts parts;
  if (has_drive_prefix(path)) {
    parts.drive = upper_char(path[0]);
    path.remove_prefix(2);
  }
  apply_components(parts, path, name_case);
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

// A "?" that only "?"s follow up to the next "." or the end of the pattern: it ends the
// name part or the extension, and may match no character.
bool ends_its_part(std::string_view pattern, std::size_t at) {
  for (std::size_t i = at + 1; i < pattern.size() && pattern[i] != '.'; ++i) {
    if (pattern[i] != '?') return false;
  }
  return true;
}

// Matches one pattern against a name: "*" any run, "?" one character (or none where it ends
// its part). Row j of `matched` says whether the pattern so far matches the first j
// characters of the name, so the work is the pattern's length times the name's.
bool matches_one(std::string_view pattern, std::string_view name) {
  std::vector<char> matched(name.size() + 1, 0);
  std::vector<char> next(name.size() + 1, 0);
  matched[0] = 1;
  for (std::size_t p = 0; p < pattern.size(); ++p) {
    const char wanted = pattern[p];
    const bool star = wanted == '*';
    const bool optional = wanted == '?' && ends_its_part(pattern, p);
    next[0] = (star || optional) && matched[0];
    for (std::size_t n = 1; n <= name.size(); ++n) {
      if (star) {
        next[n] = next[n - 1] || matched[n];
      } else if (wanted == '?') {
        next[n] = matched[n - 1] || (optional && matched[n]);
      } else {
        next[n] = matched[n - 1] && upper_char(wanted) == name[n - 1];
      }
    }
    matched.swap(next);
  }
  return matched[name.size()] != 0;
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
                             const std::function<std::string(char drive)>& drive_directory, NameCase name_case) {
  PathParts parts = parse_absolute(current, name_case);
  if (has_drive_prefix(text)) {
    const char drive = upper_char(text[0]);
    text.remove_prefix(2);
    if (drive != parts.drive) {
      parts = parse_absolute(drive_directory(drive), name_case);
      parts.drive = drive;
    }
  }
  if (!text.empty() && is_separator(text.front())) parts.components.clear();
  apply_components(parts, text, name_case);
  return join(parts);
}

bool matches_pattern(std::string_view patterns, std::string_view name) {
  if (name.empty()) return false;  // no entry has an empty name, even for "?" that may match none
  // A name without a dot has an empty extension: against a pattern with a dot, "NAME" is
  // matched as "NAME.".
  const bool has_extension = name.find('.') != std::string_view::npos;
  std::string with_empty_extension;
  for (const std::string_view pattern : split_text(patterns, ";")) {
    // "*.*" takes every name at once; an empty part takes nothing.
    if (pattern == "*.*") return true;
    if (pattern.empty()) continue;
    std::string_view matched = name;
    if (!has_extension && pattern.find('.') != std::string_view::npos) {
      if (with_empty_extension.empty()) with_empty_extension = std::string(name) + '.';
      matched = with_empty_extension;
    }
    if (matches_one(pattern, matched)) return true;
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
