#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/dos/host_fs.h"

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
// when the name has no extension.
bool matches_pattern(std::string_view patterns, std::string_view name);

// The directory part and the file part of a DOS path, split at its last backslash; the
// directory part of "C:\NAME" is the root "C:\". Without a backslash all is the file part.
struct SplitPath {
  std::string directory;
  std::string file;
};
SplitPath split_dos_path(std::string_view path);

// One entry of a directory as the lists show it.
struct DosDirEntry {
  std::string name;       // shown name: code page 850, upper case, "?" for missing characters and "\\"
  std::string look;       // the shown name before a look-alike's "~n" (the same name for the first)
  std::string host_name;  // the name on the host
  bool directory = false;
  bool hidden = false;     // the host name starts with "."
  bool system = false;     // neither a regular file nor a directory
  bool read_only = false;  // this process may not write it (a dangling symlink is not)
};

class DosFileSystem {
 public:
  explicit DosFileSystem(HostFs& host);

  // The drives that exist ("C"), and the current directory of one ("C:\HOME\USER", from
  // the process's working directory). Error 68 for a drive that does not exist.
  std::vector<char> drives() const;
  std::string current_directory(char drive) const;

  // resolve_dos_path against `current` with the drives of this file system.
  std::string resolve(std::string_view current, std::string_view text, NameCase name_case = NameCase::kUpper) const;

  // Every lookup below matches a name one component at a time: the host entry of exactly
  // that name (as given, not upper-cased) first, then the entry whose shown name it is in
  // upper case, then, for a name ending in ".", the same without that dot.

  // The canonical DOS path (shown names) of an existing directory, resolved against
  // `current`; nullopt when it does not name an existing directory.
  std::optional<std::string> existing_directory(std::string_view current, std::string_view text) const;

  // The canonical DOS path (shown names, as the lists show them) of the existing entry,
  // file or directory, that `text` names against `current`; nullopt when it names none.
  std::optional<std::string> existing_entry(std::string_view current, std::string_view text) const;

  // The entries of an existing directory (relative paths count from C:'s current one),
  // sorted by shown name. Error 76 when the path is not an existing directory. Never opens
  // or blocks on FIFOs or devices. The read-only flag costs a check per file; it is only
  // found out when `with_read_only` asks for it (false otherwise).
  std::vector<DosDirEntry> read_directory(std::string_view dos_directory, bool with_read_only = true) const;

  // The host path of a file named by a DOS name (relative names count from the current
  // directory of C:). Its directory must exist (error 76); the last component is the
  // matching host entry, or, when there is none, the name as given, in the case it was
  // given and without a trailing ".", for creating it (error 64 when it holds a blank, a
  // control code or one of " * + , : ; < = > ? [ ] |, or is empty).
  // Host errors on the way raise their own numbers.
  std::string host_path_for_file(std::string_view dos_name) const;

  HostFs& host() const { return host_; }

 private:
  HostFs& host_;
  // The working directory's DOS path, found once per working directory: finding it lists
  // every directory on the way.
  mutable std::string known_working_directory_;
  mutable std::string known_current_directory_;
};

}  // namespace forms
