#include "forms/dos/temporary_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <vector>

#include "forms/dos/host_io.h"

namespace forms {
namespace {

constexpr std::size_t kNameMax = 255;
constexpr std::string_view kMark = "~korvex-";
constexpr std::size_t kSuffixLength = 6;
// After the closing parenthesis of the command name: the process's state is field 3 of
// /proc/PID/stat, its start time field 22.
constexpr std::size_t kStartField = 22 - 3;

bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The start time of a process from /proc; nullopt when there is no such process, and "" when
// it cannot be told.
std::optional<std::string> start_time_of(HostFs& host, const std::string& pid) {
  int fd = -1;
  if (const int error = host.open("/proc/" + pid + "/stat", O_RDONLY | O_CLOEXEC, 0, fd)) {
    if (error == ENOENT || error == ESRCH) return std::nullopt;
    return "";
  }
  std::string stat(1024, '\0');
  std::size_t got = 0;
  const int error = read_fully(host, fd, stat.data(), stat.size(), 0, got);
  static_cast<void>(host.close(fd));
  if (error != 0) return "";
  stat.resize(got);
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return "";
  std::size_t field = 0;
  std::size_t at = name_end + 2;
  while (at < stat.size() && field < kStartField) {
    at = stat.find(' ', at);
    if (at == std::string::npos) return "";
    ++at;
    ++field;
  }
  const std::string start = stat.substr(at, stat.find(' ', at) - at);
  return all_digits(start) ? start : "";
}

// This process's own writer mark, found once per process (a forked child finds its own);
// a start time that could not be read is looked for again next time.
const TemporaryWriter& this_writer(HostFs& host) {
  static TemporaryWriter writer;
  const std::string pid = std::to_string(::getpid());
  if (writer.pid != pid || writer.start.empty()) writer = {pid, start_time_of(host, pid).value_or("")};
  return writer;
}

}  // namespace

std::string temporary_name(HostFs& host, std::string_view base) {
  static std::mt19937_64 random{std::random_device{}()};
  constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const TemporaryWriter& writer = this_writer(host);
  std::string suffix(kMark);
  suffix += writer.pid + "-" + (writer.start.empty() ? "0" : writer.start) + "-";
  for (std::size_t i = 0; i < kSuffixLength; ++i) suffix.push_back(kLetters[random() % kLetters.size()]);
  return "." + std::string(base.substr(0, kNameMax - 1 - suffix.size())) + suffix;
}

std::optional<TemporaryWriter> writer_of(std::string_view name) {
  const std::size_t mark = name.rfind(kMark);
  if (name.empty() || name.front() != '.' || mark == std::string_view::npos || mark < 2) return std::nullopt;
  const std::string_view fields = name.substr(mark + kMark.size());
  const std::size_t first = fields.find('-');
  const std::size_t second = fields.find('-', first == std::string_view::npos ? first : first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
  const std::string_view pid = fields.substr(0, first);
  const std::string_view start = fields.substr(first + 1, second - first - 1);
  if (!all_digits(pid) || !all_digits(start) || fields.size() - second - 1 != kSuffixLength) return std::nullopt;
  return TemporaryWriter{std::string(pid), std::string(start)};
}

bool writer_gone(HostFs& host, const TemporaryWriter& writer) {
  // Without /proc nothing can be told, not even of ourselves.
  if (this_writer(host).start.empty()) return false;
  const std::optional<std::string> start = start_time_of(host, writer.pid);
  if (!start) return true;
  return !start->empty() && *start != writer.start;
}

void remove_stale_temporaries(HostFs& host, const FilePlace& place) {
  std::vector<HostDirEntry> entries;
  if (host.list_directory_at(place.dir(), entries) != 0) return;
  for (const HostDirEntry& entry : entries) {
    const std::optional<TemporaryWriter> writer = writer_of(entry.name);
    if (!writer || !writer_gone(host, *writer)) continue;
    struct stat info {};
    if (host.fstatat(place.dir(), entry.name, info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
    static_cast<void>(host.unlinkat(place.dir(), entry.name, 0));
  }
}

}  // namespace forms
