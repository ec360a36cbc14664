#include "forms/dos/dos_fs.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "forms/dos/dos_path.h"
#include "forms/core/cp850.h"
#include "forms/core/errors.h"
#include "forms/core/text.h"

namespace forms {
namespace {

constexpr char kDrive = 'C';

// How a host name looks in a list: code page 850, upper case. A backslash in a host name
// would read as a separator, so it shows as "?" like any other character DOS cannot hold.
std::string shown_name(std::string_view host_name) {
  std::string shown = cp850_from_utf8(host_name);
  for (char& c : shown) {
    c = c == '\\' ? '?' : static_cast<char>(upper_case_byte(static_cast<std::uint8_t>(c)));
  }
  return shown;
}

std::string host_child(const std::string& directory, std::string_view name) {
  return child_path(directory, name, '/');
}

std::vector<std::string> components_of(std::string_view dos_path) {
  std::vector<std::string> components;
  const std::string_view below_root = dos_path.substr(std::min<std::size_t>(3, dos_path.size()));  // after "C:\"
  for (const std::string_view component : split_text(below_root, "\\")) {
    if (!component.empty()) components.emplace_back(component);
  }
  return components;
}

void require_drive_c(std::string_view dos_path) {
  if (dos_path.empty() || dos_path[0] != kDrive) raise_error(kDeviceUnavailable);
}

// A character that a name the program creates may not hold: blanks, control codes and the
// signs DOS reserves, so that "FILE.BIN EXTRA" is refused rather than created.
bool bad_in_new_name(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  if (byte < 0x20 || byte == 0x7F || byte == ' ') return true;
  return std::string_view("\"*+,:;<=>?[]|/\\").find(c) != std::string_view::npos;
}

// A shown name with "~n" before its extension, as a second name of the same look gets it.
std::string numbered_name(const std::string& shown, int n) {
  const std::size_t dot = shown.rfind('.');
  const std::size_t cut = dot == std::string::npos || dot == 0 ? shown.size() : dot;
  return shown.substr(0, cut) + "~" + std::to_string(n) + shown.substr(cut);
}

// The entries of a directory in the order of their host names, each with a shown name of
// its own. Two host names that look alike in upper case code page 850 ("Data" and "data",
// or two names of characters it lacks) would otherwise be one name, and picking the second
// would open the first: the first keeps the look, the later ones get "~2", "~3"... before
// their extension, never a name another entry really shows.
struct NamedEntry {
  HostDirEntry entry;
  std::string shown;
  std::string look;  // the shown name before numbering; empty when it is the shown name
};
std::vector<NamedEntry> named_entries(std::vector<HostDirEntry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const HostDirEntry& a, const HostDirEntry& b) { return a.name < b.name; });
  std::vector<NamedEntry> named;
  named.reserve(entries.size());
  std::unordered_set<std::string> taken;
  for (HostDirEntry& entry : entries) {
    std::string shown = shown_name(entry.name);
    taken.insert(shown);
    named.push_back({std::move(entry), std::move(shown), {}});
  }
  std::unordered_set<std::string> used;
  for (NamedEntry& each : named) {
    if (used.insert(each.shown).second) continue;
    int n = 2;
    while (taken.count(numbered_name(each.shown, n)) != 0) ++n;
    each.look = each.shown;
    each.shown = numbered_name(each.shown, n);
    taken.insert(each.shown);
    used.insert(each.shown);
  }
  return named;
}

std::vector<NamedEntry> list_named(HostFs& host, const std::string& directory) {
  std::vector<HostDirEntry> entries;
  if (const int error = host.list_directory(directory, entries)) raise_errno(error);
  return named_entries(std::move(entries));
}

// The host entry of `directory` that a DOS component names, with its shown name: the host
// name exactly as given first, then the entry whose shown name is the component in upper
// case, then, for a component ending in ".", the same without that dot (DOS names "NAME."
// and "NAME" alike). nullopt when there is none; host errors other than a missing name are
// raised.
struct Match {
  std::string host_name;
  std::string shown;
};

// A name that already is its own look (upper case, every character in code page 850) is
// the first of that look in host order, so its shown name needs no listing.
bool is_own_look(std::string_view component, const std::string& host_name) {
  return upper_case(component) == component && shown_name(host_name) == component;
}

std::optional<Match> exact_entry(HostFs& host, const std::string& directory, std::string_view component) {
  if (component.find('\0') != std::string_view::npos) return std::nullopt;
  std::string exact = utf8_from_cp850(component);
  struct stat info {};
  if (const int error = host.lstat(host_child(directory, exact), info); error != 0) {
    if (error != ENOENT && error != ENAMETOOLONG) raise_errno(error);
    return std::nullopt;
  }
  if (is_own_look(component, exact)) return Match{exact, std::string(component)};
  for (NamedEntry& each : list_named(host, directory)) {
    if (each.entry.name == exact) return Match{std::move(exact), std::move(each.shown)};
  }
  return std::nullopt;  // gone between the two looks
}

std::optional<Match> shown_entry(HostFs& host, const std::string& directory, std::string_view component) {
  const std::string wanted = upper_case(component);
  for (NamedEntry& each : list_named(host, directory)) {
    if (each.shown == wanted) return Match{std::move(each.entry.name), std::move(each.shown)};
  }
  return std::nullopt;
}

bool ends_in_dot(std::string_view name) { return name.size() > 1 && name.back() == '.' && name != ".."; }

std::optional<Match> match_entry(HostFs& host, const std::string& directory, std::string_view component) {
  if (auto exact = exact_entry(host, directory, component)) return exact;
  if (auto shown = shown_entry(host, directory, component)) return shown;
  if (!ends_in_dot(component)) return std::nullopt;
  const std::string_view without_dot = component.substr(0, component.size() - 1);
  if (auto exact = exact_entry(host, directory, without_dot)) return exact;
  return shown_entry(host, directory, without_dot);
}

// The shown name of one entry of a host directory, as its listing names it; the plain look
// of the name when the directory cannot be listed.
std::string shown_in_directory(HostFs& host, const std::string& directory, const std::string& name) {
  try {
    for (NamedEntry& each : list_named(host, directory)) {
      if (each.entry.name == name) return std::move(each.shown);
    }
  } catch (const RuntimeError& error) {
    if (error.number() == kOutOfMemory) throw;
  }
  return shown_name(name);
}

// Resolves against C:'s current directory only when the text needs it.
std::string resolve_on_c(const DosFileSystem& dos, std::string_view text) {
  const auto separator_at = [text](std::size_t i) {
    return i < text.size() && (text[i] == '\\' || text[i] == '/');
  };
  const bool absolute = separator_at(0) || (text.size() >= 2 && text[1] == ':' && separator_at(2));
  return dos.resolve(absolute ? "C:\\" : dos.current_directory(kDrive), text, NameCase::kAsGiven);
}

bool is_host_directory(HostFs& host, const std::string& path) {
  struct stat info {};
  return host.stat(path, info) == 0 && S_ISDIR(info.st_mode);
}

// The host directory of a canonical DOS path, and its shown path; nullopt when a component
// has no match or is not a directory.
struct HostDirectory {
  std::string host_path;
  std::string dos_path;
};

std::optional<HostDirectory> find_directory(HostFs& host, std::string_view dos_path) {
  require_drive_c(dos_path);
  HostDirectory found{"/", "C:\\"};
  for (const std::string& component : components_of(dos_path)) {
    const auto match = match_entry(host, found.host_path, component);
    if (!match) return std::nullopt;
    found.host_path = host_child(found.host_path, match->host_name);
    if (!is_host_directory(host, found.host_path)) return std::nullopt;
    found.dos_path = child_path(found.dos_path, match->shown);
  }
  return found;
}

// Whether an entry is a directory, a regular file or something else: what the directory
// said where it can, else what stat says after following a symlink (dangling: neither).
HostDirEntry::Type type_of_entry(HostFs& host, const std::string& path, HostDirEntry::Type listed) {
  if (listed != HostDirEntry::Type::kUnknown) return listed;
  struct stat info {};
  if (host.stat(path, info) != 0) return HostDirEntry::Type::kOther;
  if (S_ISDIR(info.st_mode)) return HostDirEntry::Type::kDirectory;
  return S_ISREG(info.st_mode) ? HostDirEntry::Type::kRegular : HostDirEntry::Type::kOther;
}

DosDirEntry describe_entry(HostFs& host, const std::string& directory, const NamedEntry& named,
                           bool with_read_only) {
  const HostDirEntry& entry = named.entry;
  DosDirEntry described;
  described.name = named.shown;
  described.look = named.look.empty() ? named.shown : named.look;
  described.host_name = entry.name;
  described.hidden = entry.name.front() == '.';
  const std::string path = host_child(directory, entry.name);
  const HostDirEntry::Type type = type_of_entry(host, path, entry.type);
  described.directory = type == HostDirEntry::Type::kDirectory;
  const bool regular = type == HostDirEntry::Type::kRegular;
  described.system = !described.directory && !regular;
  if (with_read_only && regular) {
    const int error = host.access(path, W_OK);
    described.read_only = error != 0 && error != ENOENT;
  }
  return described;
}

// A new file takes its name as the program gave it, without a trailing "." (which names
// the same file as no dot).
std::string new_file_name(const std::string& file) {
  return ends_in_dot(file) ? file.substr(0, file.size() - 1) : file;
}

}  // namespace

DosFileSystem::DosFileSystem(HostFs& host) : host_(host) {}

std::vector<char> DosFileSystem::drives() const { return {kDrive}; }

std::string DosFileSystem::current_directory(char drive) const {
  if (upper_case_byte(static_cast<std::uint8_t>(drive)) != kDrive) raise_error(kDeviceUnavailable);
  std::string host_path;
  // A working directory that is gone or lies outside the root leaves C: at its root.
  if (host_.current_directory(host_path) != 0 || host_path.empty() || host_path[0] != '/') return "C:\\";
  if (host_path == known_working_directory_) return known_current_directory_;
  std::string dos_path = "C:\\";
  std::string parent = "/";
  for (const std::string_view part : split_text(host_path, "/")) {
    if (!part.empty()) {
      const std::string name(part);
      dos_path = child_path(dos_path, shown_in_directory(host_, parent, name));
      parent = host_child(parent, name);
    }
  }
  known_working_directory_ = host_path;
  known_current_directory_ = dos_path;
  return dos_path;
}

std::string DosFileSystem::resolve(std::string_view current, std::string_view text, NameCase name_case) const {
  return resolve_dos_path(current, text, [this](char drive) { return current_directory(drive); }, name_case);
}

std::optional<std::string> DosFileSystem::existing_directory(std::string_view current,
                                                             std::string_view text) const {
  const std::string resolved = resolve(current, text, NameCase::kAsGiven);
  try {
    const auto found = find_directory(host_, resolved);
    if (found) return found->dos_path;
  } catch (const RuntimeError& error) {
    if (error.number() == kDeviceUnavailable || error.number() == kOutOfMemory) throw;
  }
  return std::nullopt;
}

std::optional<std::string> DosFileSystem::existing_entry(std::string_view current, std::string_view text) const {
  const SplitPath split = split_dos_path(resolve(current, text, NameCase::kAsGiven));
  try {
    const auto directory = find_directory(host_, split.directory);
    if (!directory) return std::nullopt;
    if (split.file.empty()) return directory->dos_path;
    const auto match = match_entry(host_, directory->host_path, split.file);
    if (match) return child_path(directory->dos_path, match->shown);
  } catch (const RuntimeError& error) {
    if (error.number() == kDeviceUnavailable || error.number() == kOutOfMemory) throw;
  }
  return std::nullopt;
}

std::vector<DosDirEntry> DosFileSystem::read_directory(std::string_view dos_directory, bool with_read_only) const {
  const std::string resolved = resolve_on_c(*this, dos_directory);
  std::optional<HostDirectory> found;
  try {
    found = find_directory(host_, resolved);
  } catch (const RuntimeError& error) {
    if (error.number() == kDeviceUnavailable) throw;
  }
  if (!found) raise_error(kPathNotFound);
  std::vector<HostDirEntry> entries;
  if (const int error = host_.list_directory(found->host_path, entries)) raise_errno(error);
  try {
    std::vector<DosDirEntry> described;
    described.reserve(entries.size());
    for (const NamedEntry& named : named_entries(std::move(entries))) {
      described.push_back(describe_entry(host_, found->host_path, named, with_read_only));
    }
    std::sort(described.begin(), described.end(),
              [](const DosDirEntry& a, const DosDirEntry& b) { return a.name < b.name; });
    return described;
  } catch (const std::bad_alloc&) {
    raise_error(kOutOfMemory);  // a directory too large to list
  }
}

std::string DosFileSystem::host_path_for_file(std::string_view dos_name) const {
  // An empty name would otherwise resolve to the current directory itself.
  if (dos_name.empty()) raise_error(kBadFileName);
  const std::string resolved = resolve_on_c(*this, dos_name);
  const SplitPath split = split_dos_path(resolved);
  const auto directory = find_directory(host_, split.directory);
  if (!directory) raise_error(kPathNotFound);
  if (split.file.empty()) return directory->host_path;
  if (const auto match = match_entry(host_, directory->host_path, split.file)) {
    return host_child(directory->host_path, match->host_name);
  }
  const std::string file = new_file_name(split.file);
  if (std::any_of(file.begin(), file.end(), bad_in_new_name)) raise_error(kBadFileName);
  return host_child(directory->host_path, utf8_from_cp850(file));
}

}  // namespace forms
