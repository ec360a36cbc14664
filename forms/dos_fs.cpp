#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "forms/dos_path.h"
#include "forms/cp850.h"
#include "forms/errors.h"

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

std::string upper_case_name(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(upper_case_byte(static_cast<std::uint8_t>(c)));
  return upper;
}

std::string host_child(const std::string& directory, std::string_view name) {
  std::string child = directory;
  if (child.empty() || child.back() != '/') child.push_back('/');
  child += name;
  return child;
}

std::vector<std::string> components_of(std::string_view dos_path) {
  std::vector<std::string> components;
  std::size_t start = 3;  // after "C:\"
  while (start < dos_path.size()) {
    std::size_t end = dos_path.find('\\', start);
    if (end == std::string_view::npos) end = dos_path.size();
    components.emplace_back(dos_path.substr(start, end - start));
    start = end + 1;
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

// The host entry of `directory` that a DOS component names: the exact host name first, then
// the first host name (in byte order) whose shown form equals the component in upper case.
// nullopt when there is none; host errors other than a missing name are raised.
std::optional<std::string> match_entry(HostFs& host, const std::string& directory,
                                       std::string_view component) {
  if (component.find('\0') == std::string_view::npos) {
    const std::string exact = utf8_from_cp850(component);
    struct stat info {};
    if (host.lstat(host_child(directory, exact), &info) == 0) return exact;
    if (errno != ENOENT) raise_errno(errno);
  }
  std::vector<HostDirEntry> entries;
  if (host.list_directory(directory, entries) != 0) raise_errno(errno);
  const std::string wanted = upper_case_name(component);
  std::optional<std::string> best;
  for (const HostDirEntry& entry : entries) {
    if (shown_name(entry.name) == wanted && (!best || entry.name < *best)) best = entry.name;
  }
  return best;
}

// Resolves against C:'s current directory only when the text needs it.
std::string resolve_on_c(const DosFileSystem& dos, std::string_view text) {
  const auto separator_at = [text](std::size_t i) {
    return i < text.size() && (text[i] == '\\' || text[i] == '/');
  };
  const bool absolute = separator_at(0) || (text.size() >= 2 && text[1] == ':' && separator_at(2));
  return dos.resolve(absolute ? "C:\\" : dos.current_directory(kDrive), text);
}

bool is_host_directory(HostFs& host, const std::string& path) {
  struct stat info {};
  return host.stat(path, &info) == 0 && S_ISDIR(info.st_mode);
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
    const auto entry = match_entry(host, found.host_path, component);
    if (!entry) return std::nullopt;
    found.host_path = host_child(found.host_path, *entry);
    if (!is_host_directory(host, found.host_path)) return std::nullopt;
    if (found.dos_path.back() != '\\') found.dos_path.push_back('\\');
    found.dos_path += shown_name(*entry);
  }
  return found;
}

// Whether an entry is a directory, a regular file or something else: what the directory
// said where it can, else what stat says after following a symlink (dangling: neither).
HostDirEntry::Type type_of_entry(HostFs& host, const std::string& path, HostDirEntry::Type listed) {
  if (listed != HostDirEntry::Type::kUnknown) return listed;
  struct stat info {};
  if (host.stat(path, &info) != 0) return HostDirEntry::Type::kOther;
  if (S_ISDIR(info.st_mode)) return HostDirEntry::Type::kDirectory;
  return S_ISREG(info.st_mode) ? HostDirEntry::Type::kRegular : HostDirEntry::Type::kOther;
}

DosDirEntry describe_entry(HostFs& host, const std::string& directory, const HostDirEntry& entry,
                           bool with_read_only) {
  DosDirEntry described;
  described.name = shown_name(entry.name);
  described.host_name = entry.name;
  described.hidden = entry.name.front() == '.';
  const std::string path = host_child(directory, entry.name);
  const HostDirEntry::Type type = type_of_entry(host, path, entry.type);
  described.directory = type == HostDirEntry::Type::kDirectory;
  const bool regular = type == HostDirEntry::Type::kRegular;
  described.system = !described.directory && !regular;
  described.read_only = with_read_only && regular && host.access(path, W_OK) != 0 && errno != ENOENT;
  return described;
}

// A new file takes its name as the program gave it: the last component of the name before
// resolution upper-cased it. `resolved_file` is that component as resolved, used when
// the given text ends otherwise (in "." or "..").
std::string new_file_name(std::string_view given, const std::string& resolved_file) {
  const std::size_t cut = given.find_last_of("\\/:");
  const std::string last(cut == std::string_view::npos ? given : given.substr(cut + 1));
  return upper_case_name(last) == resolved_file ? last : resolved_file;
}

}  // namespace

DosFileSystem::DosFileSystem(HostFs& host) : host_(host) {}

std::vector<char> DosFileSystem::drives() const { return {kDrive}; }

std::string DosFileSystem::current_directory(char drive) const {
  if (upper_case_byte(static_cast<std::uint8_t>(drive)) != kDrive) raise_error(kDeviceUnavailable);
  std::string host_path;
  // A working directory that is gone or lies outside the root leaves C: at its root.
  if (host_.current_directory(host_path) != 0 || host_path.empty() || host_path[0] != '/') return "C:\\";
  std::string dos_path = "C:\\";
  std::size_t start = 1;
  while (start < host_path.size()) {
    std::size_t end = host_path.find('/', start);
    if (end == std::string::npos) end = host_path.size();
    if (end > start) {
      if (dos_path.back() != '\\') dos_path.push_back('\\');
      dos_path += shown_name(std::string_view(host_path).substr(start, end - start));
    }
    start = end + 1;
  }
  return dos_path;
}

std::string DosFileSystem::resolve(std::string_view current, std::string_view text) const {
  return resolve_dos_path(current, text, [this](char drive) { return current_directory(drive); });
}

std::optional<std::string> DosFileSystem::existing_directory(std::string_view current,
                                                             std::string_view text) const {
  const std::string resolved = resolve(current, text);
  try {
    const auto found = find_directory(host_, resolved);
    if (found) return found->dos_path;
  } catch (const RuntimeError& error) {
    if (error.number() == kDeviceUnavailable) throw;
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
  if (host_.list_directory(found->host_path, entries) != 0) raise_errno(errno);
  std::vector<DosDirEntry> described;
  described.reserve(entries.size());
  for (const HostDirEntry& entry : entries) {
    described.push_back(describe_entry(host_, found->host_path, entry, with_read_only));
  }
  std::sort(described.begin(), described.end(), [](const DosDirEntry& a, const DosDirEntry& b) {
    return a.name != b.name ? a.name < b.name : a.host_name < b.host_name;
  });
  return described;
}

std::string DosFileSystem::host_path_for_file(std::string_view dos_name) const {
  // An empty name would otherwise resolve to the current directory itself.
  if (dos_name.empty()) raise_error(kBadFileName);
  const std::string resolved = resolve_on_c(*this, dos_name);
  const SplitPath split = split_dos_path(resolved);
  const auto directory = find_directory(host_, split.directory);
  if (!directory) raise_error(kPathNotFound);
  if (split.file.empty()) return directory->host_path;
  if (const auto entry = match_entry(host_, directory->host_path, split.file)) {
    return host_child(directory->host_path, *entry);
  }
  if (std::any_of(split.file.begin(), split.file.end(), bad_in_new_name)) raise_error(kBadFileName);
  return host_child(directory->host_path, utf8_from_cp850(new_file_name(dos_name, split.file)));
}

}  // namespace forms
