#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/dos/host_fs.h"

// How the entries of one host directory are named in DOS form. An entry's look is its host
// name in upper case code page 850 ("?" for missing characters and "\\"). Two host names
// can look alike ("Data" and "data"); in the order of their host names the first keeps the
// look, the later ones get "~2", "~3"... before their extension, skipping every number that
// would give a name another entry really looks like. So picking a shown name always opens
// the entry that showed it.
namespace forms {

// The look of a host name.
std::string shown_name(std::string_view host_name);

// A look with "~n" before its extension (the last "." that does not start the name).
std::string numbered_name(const std::string& look, int n);

// One entry with its shown name; `look` is the name before numbering, empty when it is the
// shown name itself.
struct NamedEntry {
  HostDirEntry entry;
  std::string shown;
  std::string look;
};

// Every entry of a directory with its shown name, in the order of the host names.
std::vector<NamedEntry> named_entries(std::vector<HostDirEntry> entries);

// The shown name of the entry called `host_name` among `entries` (in any order), the same
// as named_entries gives it, without naming the other entries: only those of the same look
// and those whose look holds a "~" count. nullopt when no entry has that host name.
std::optional<std::string> shown_name_among(const std::vector<HostDirEntry>& entries, std::string_view host_name);

// The host name of the entry among `entries` (in any order) whose shown name is `shown`, the
// same as named_entries gives it; nullopt when none shows that name.
std::optional<std::string> host_name_shown_as(const std::vector<HostDirEntry>& entries, std::string_view shown);

}  // namespace forms
