#include "forms/dos/dos_fs.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "forms/dos/directory_listings.h"
#include "forms/dos/dos_path.h"
#include "forms/dos/shown_names.h"
#include "forms/core/cp850.h"
#include "forms/core/errors.h"
#include "forms/core/text.h"

namespace forms {
namespace {

constexpr char kDrive = 'C';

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

// Whether a match must carry its shown name: finding a host path needs only the host name,
// and an exact host name then needs no listing at all.
enum class ShownName { kNeeded, kNotNeeded };

std::optional<Match> exact_entry(DirectoryListings& listings, const std::string& directory,
                                 std::string_view component, ShownName shown_name_needed) {
  if (component.find('\0') != std::string_view::npos) return std::nullopt;
  std::string exact = utf8_from_cp850(component);
  struct stat info {};
  if (const int error = listings.host().lstat(host_child(directory, exact), info); error != 0) {
    if (error != ENOENT && error != ENAMETOOLONG) raise_errno(error);
    return std::nullopt;
  }
  if (shown_name_needed == ShownName::kNotNeeded) return Match{std::move(exact), {}};
  if (is_own_look(component, exact)) return Match{exact, std::string(component)};
  std::optional<std::string> shown = shown_name_among(listings.of(directory), exact);
  if (!shown) return std::nullopt;  // gone between the two looks
  return Match{std::move(exact), std::move(*shown)};
}

std::optional<Match> shown_entry(DirectoryListings& listings, const std::string& directory,
                                 std::string_view component) {
  std::string wanted = upper_case(component);
  std::optional<std::string> host_name = host_name_shown_as(listings.of(directory), wanted);
  if (!host_name) return std::nullopt;
  return Match{std::move(*host_name), std::move(wanted)};
}

bool ends_in_dot(std::string_view name) { return name.size() > 1 && name.back() == '.' && name != ".."; }

std::optional<Match> match_entry(DirectoryListings& listings, const std::string& directory,
                                 std::string_view component, ShownName shown_name_needed = ShownName::kNeeded) {
  if (auto exact = exact_entry(listings, directory, component, shown_name_needed)) return exact;
  if (auto shown = shown_entry(listings, directory, component)) return shown;
  if (!ends_in_dot(component)) return std::nullopt;
  const std::string_view without_dot = component.substr(0, component.size() - 1);
  if (auto exact = exact_entry(listings, directory, without_dot, shown_name_needed)) return exact;
  return shown_entry(listings, directory, without_dot);
}

// The shown name of one entry of a host directory, as its listing names it; the plain look
// of the name when the directory cannot be listed.
std::string shown_in_directory(DirectoryListings& listings, const std::string& directory, const std::string& name) {
  try {
    if (std::optional<std::string> shown = shown_name_among(listings.of(directory), name)) return std::move(*shown);
  } catch (const RuntimeError& error) {
    if (error.number() == kOutOfMemory) throw;
  }
  return shown_name(name);
}

// Whether a name counts from the root of C: rather than from its current directory.
bool counts_from_root(std::string_view text) {
  const auto separator_at = [text](std::size_t i) {
    return i < text.size() && (text[i] == '\\' || text[i] == '/');
  };
  return separator_at(0) || (text.size() >= 2 && text[1] == ':' && separator_at(2));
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

std::optional<HostDirectory> find_directory(DirectoryListings& listings, std::string_view dos_path) {
  require_drive_c(dos_path);
  HostDirectory found{"/", "C:\\"};
  for (const std::string& component : components_of(dos_path)) {
    const auto match = match_entry(listings, found.host_path, component);
    if (!match) return std::nullopt;
    found.host_path = host_child(found.host_path, match->host_name);
    if (!is_host_directory(listings.host(), found.host_path)) return std::nullopt;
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
  DirectoryListings listings(host_);
  return current_directory_listed(listings);
}

std::string DosFileSystem::current_directory_listed(DirectoryListings& listings) const {
  std::string host_path;
  // A working directory that is gone or lies outside the root leaves C: at its root.
  if (host_.current_directory(host_path) != 0 || host_path.empty() || host_path[0] != '/') return "C:\\";
  std::string dos_path = "C:\\";
  std::string parent = "/";
  for (const std::string_view part : split_text(host_path, "/")) {
    if (!part.empty()) {
      const std::string name(part);
      dos_path = child_path(dos_path, shown_in_directory(listings, parent, name));
      parent = host_child(parent, name);
    }
  }
  return dos_path;
}

std::string DosFileSystem::resolve(std::string_view current, std::string_view text, NameCase name_case) const {
  return resolve_dos_path(current, text, [this](char drive) { return current_directory(drive); }, name_case);
}

// Resolves against C:'s current directory only when the text needs it.
std::string DosFileSystem::resolved_on_c(DirectoryListings& listings, std::string_view text) const {
  return resolve(counts_from_root(text) ? "C:\\" : current_directory_listed(listings), text, NameCase::kAsGiven);
}

std::optional<std::string> DosFileSystem::existing_directory(std::string_view current,
                                                             std::string_view text) const {
  const std::string resolved = resolve(current, text, NameCase::kAsGiven);
  try {
    DirectoryListings listings(host_);
    const auto found = find_directory(listings, resolved);
    if (found) return found->dos_path;
  } catch (const RuntimeError& error) {
    if (error.number() == kDeviceUnavailable || error.number() == kOutOfMemory) throw;
  }
  return std::nullopt;
}

std::optional<std::string> DosFileSystem::existing_entry(std::string_view current, std::string_view text) const {
  const SplitPath split = split_dos_path(resolve(current, text, NameCase::kAsGiven));
  try {
    DirectoryListings listings(host_);
    const auto directory = find_directory(listings, split.directory);
    if (!directory) return std::nullopt;
    if (split.file.empty()) return directory->dos_path;
    const auto match = match_entry(listings, directory->host_path, split.file);
    if (match) return child_path(directory->dos_path, match->shown);
  } catch (const RuntimeError& error) {
    if (error.number() == kDeviceUnavailable || error.number() == kOutOfMemory) throw;
  }
  return std::nullopt;
}

std::vector<DosDirEntry> DosFileSystem::read_directory(std::string_view dos_directory, bool with_read_only) const {
  DirectoryListings listings(host_);
  const std::string resolved = resolved_on_c(listings, dos_directory);
  std::optional<HostDirectory> found;
  try {
    found = find_directory(listings, resolved);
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
  DirectoryListings listings(host_);
  if (auto from_working_directory = host_path_below_working_directory(listings, dos_name)) {
    return *std::move(from_working_directory);
  }
  const std::string resolved = resolved_on_c(listings, dos_name);
  const SplitPath split = split_dos_path(resolved);
  const auto directory = find_directory(listings, split.directory);
  if (!directory) raise_error(kPathNotFound);
  if (split.file.empty()) return directory->host_path;
  return file_in_directory(listings, directory->host_path, split.file);
}

// Every component is matched as typed first, so the path ends in the entry spelt as typed
// when one is there; else in a look-alike, or in the name for creating it.
std::string DosFileSystem::host_path_for_typed_file(std::string_view dos_name, std::string_view typed) const {
  const std::size_t cut = typed.find_last_of("\\/:");
  const std::string_view last = cut == std::string_view::npos ? typed : typed.substr(cut + 1);
  if (typed != dos_name && !last.empty() && last != "." && last != "..") {
    try {
      const std::string path = host_path_for_file(typed);
      struct stat info {};
      const bool exact = std::string_view(path).substr(path.rfind('/') + 1) == utf8_from_cp850(last);
      if (exact && host_.stat(path, info) == 0) return path;
    } catch (const RuntimeError&) {
      // The upper-case name below reports what is wrong with it.
    }
  }
  return host_path_for_file(dos_name);
}

// The matching entry, or the name as given for creating it.
std::string DosFileSystem::file_in_directory(DirectoryListings& listings, const std::string& directory,
                                             std::string_view file) const {
  if (const auto match = match_entry(listings, directory, file, ShownName::kNotNeeded)) {
    return host_child(directory, match->host_name);
  }
  const std::string name = new_file_name(std::string(file));
  if (std::any_of(name.begin(), name.end(), bad_in_new_name)) raise_error(kBadFileName);
  return host_child(directory, utf8_from_cp850(name));
}

// A name relative to C:'s current directory counts from the working directory itself: the
// directories above it are the host's own, and only the components the name gives are
// matched. The result is that of resolving against the working directory's DOS path, whose
// shown names each lead back to the same host directory, without listing every directory
// on the way to find those names. Nullopt when the name has a drive or counts from the root,
// or the working directory cannot be read.
std::optional<std::string> DosFileSystem::host_path_below_working_directory(DirectoryListings& listings,
                                                                           std::string_view dos_name) const {
  const bool has_drive = dos_name.size() >= 2 && dos_name[1] == ':';
  if (has_drive || counts_from_root(dos_name)) return std::nullopt;
  std::string working;
  if (host_.current_directory(working) != 0 || working.empty() || working[0] != '/') return std::nullopt;
  std::vector<std::string> above;  // host names, from the root down
  for (const std::string_view part : split_text(working, "/")) {
    if (!part.empty()) above.emplace_back(part);
  }
  std::vector<std::string> given;  // the name's own components, still to be matched
  for (const std::string_view component : split_text(dos_name, "\\/")) {
    if (component == "..") {
      if (!given.empty()) given.pop_back();
      else if (!above.empty()) above.pop_back();
    } else if (!component.empty() && component != ".") {
      given.emplace_back(component);
    }
  }
  std::string directory = "/";
  for (const std::string& name : above) directory = host_child(directory, name);
  if (given.empty()) return directory;
  for (std::size_t i = 0; i + 1 < given.size(); ++i) {
    const auto match = match_entry(listings, directory, given[i], ShownName::kNotNeeded);
    if (!match) raise_error(kPathNotFound);
    directory = host_child(directory, match->host_name);
    if (!is_host_directory(host_, directory)) raise_error(kPathNotFound);
  }
  return file_in_directory(listings, directory, given.back());
}

}  // namespace forms
