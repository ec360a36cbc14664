#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// DOS paths on the host file system. Drive C: is the host root "/"; no other drive exists.
// A DOS path is code page 850 text, upper case, with backslashes ("C:\HOME\USER"); "/" is
// accepted as a separator in what is given. Host names are matched case-insensitively one
// component at a time (an exact match first) and shown in upper case code page 850.
namespace forms {

// The text a list's Path, Pattern or File Name keeps of what is assigned to it: a-z in upper
// case, blanks and tabs dropped, everything from a "[" up to the next "]" dropped, the first
// 128 remaining characters.
std::string normalise_list_text(std::string_view text);

// How resolving treats the letters of the names: upper case (the canonical DOS path), or
// as given, so that a name can still be matched against the exact host name first.
enum class NameCase { kUpper, kAsGiven };

// Resolves `text` against `current`, an absolute DOS path, lexically: a leading backslash
// (after an optional "D:") starts at that drive's root (the drive of `current` when none is
// given); "D:" without a backslash counts from `current` when D is its drive, else from
// `drive_directory(D)`; other text counts from `current`. "." and ".." are resolved (".." at
// a root stays there) and a trailing backslash is dropped except at a root. The result is
// absolute: "C:\" or "C:\A\B", components in upper case (or as given, with kAsGiven; the
// drive letter is always upper case). Raises what `drive_directory` raises for an
// unavailable drive.
std::string resolve_dos_path(std::string_view current, std::string_view text,
                             const std::function<std::string(char drive)>& drive_directory,
                             NameCase name_case = NameCase::kUpper);

// True when `name` (a shown, upper-case name) matches one of the ";"-separated patterns, as
// DOS matches: "*" matches any run of characters, "?" one character, except that "?"s that
// end the name part or the extension also match fewer characters down to none; a name
// without a dot counts as having an empty extension ("*." takes exactly the names without
// one, "*.*" every name); a pattern ending in "." takes the same names as without it
// when the name has no extension. No pattern takes an empty name.
bool matches_pattern(std::string_view patterns, std::string_view name);

// The directory part and the file part of a DOS path, split at its last backslash; the
// directory part of "C:\NAME" is the root "C:\". Without a backslash all is the file part.
struct SplitPath {
  std::string directory;
  std::string file;
};
SplitPath split_dos_path(std::string_view path);

// Joins a directory path and one name below it: "C:\" + "A" is "C:\A", "C:\A" + "B" is "C:\A\B".
// With '/' as the separator it joins host paths the same way.
std::string child_path(std::string_view directory, std::string_view name, char separator = '\\');

}  // namespace forms
