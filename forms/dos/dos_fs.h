#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/dos/dos_path.h"
#include "forms/dos/host_fs.h"

// DOS paths on the host file system. Drive C: is the host root "/"; no other drive exists.
// Host names are matched case-insensitively one component at a time (an exact match first)
// and shown in upper case code page 850.
namespace forms {

class DirectoryListings;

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

  // host_path_for_file for a name the user typed: `typed` in the case typed, `dos_name` the
  // same in upper case, as the program shows it. Where an entry spelt exactly as `typed`
  // ends (its last component, itself or what it links to) exists, that one; otherwise the
  // one `dos_name` leads to (or names for creating it), whose errors are the ones raised.
  std::string host_path_for_typed_file(std::string_view dos_name, std::string_view typed) const;

  HostFs& host() const { return host_; }

 private:
  // current_directory and resolving a name against C:, with the directories listed so far
  // in one call.
  std::string current_directory_listed(DirectoryListings& listings) const;
  std::string resolved_on_c(DirectoryListings& listings, std::string_view text) const;
  std::optional<std::string> host_path_below_working_directory(DirectoryListings& listings,
                                                               std::string_view dos_name) const;
  std::string file_in_directory(DirectoryListings& listings, const std::string& directory,
                                std::string_view file) const;

  HostFs& host_;
};

}  // namespace forms
