#include "forms/dos/rewrite_in_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "forms/core/errors.h"
#include "forms/dos/host_io.h"

namespace forms {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr mode_t kPrivilegeBits = S_ISUID | S_ISGID;

class Descriptor {
 public:
  Descriptor(HostFs& host, int fd) : host_(host), fd_(fd) {}
  ~Descriptor() { host_.close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd() const { return fd_; }

 private:
  HostFs& host_;
  int fd_;
};

std::string read_whole(HostFs& host, int fd, off_t size_hint) {
  try {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size_hint));
    for (;;) {
      const std::size_t done = bytes.size();
      bytes.resize(done + kReadChunk);
      const ssize_t got = read_fully(host, fd, bytes.data() + done, kReadChunk, static_cast<off_t>(done));
      if (got < 0) raise_errno(errno);
      bytes.resize(done + static_cast<std::size_t>(got));
      if (static_cast<std::size_t>(got) < kReadChunk) return bytes;
    }
  } catch (const std::bad_alloc&) {
    raise_error(kOutOfMemory);  // nothing has been touched yet
  }
}

// The file as it was before the rewrite, for the way back.
struct OldContents {
  std::string bytes;
  mode_t mode = 0;
  bool mode_changed = false;
};

// Best effort: the error being reported is the one that brought us here.
void put_back(HostFs& host, int fd, const OldContents& old) noexcept {
  write_fully(host, fd, old.bytes.data(), old.bytes.size(), 0);
  host.ftruncate(fd, static_cast<off_t>(old.bytes.size()));
  if (old.mode_changed) host.fchmod(fd, old.mode);
  host.fsync(fd);
}

}  // namespace

void rewrite_in_place(HostFs& host, const std::string& path, const struct stat& expected, std::string_view bytes) {
  const int fd = host.open(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) raise_errno(errno);
  const Descriptor file(host, fd);
  struct stat info {};
  if (host.fstat(fd, &info) != 0) raise_errno(errno);
  if (!S_ISREG(info.st_mode) || info.st_dev != expected.st_dev || info.st_ino != expected.st_ino) {
    raise_error(kPathFileAccessError);
  }
  if (host.set_blocking(fd) != 0) raise_errno(errno);
  OldContents old{read_whole(host, fd, info.st_size), static_cast<mode_t>(info.st_mode & 07777), false};
  if (::geteuid() == 0 && (old.mode & kPrivilegeBits) != 0) {
    if (host.fchmod(fd, static_cast<mode_t>(old.mode & ~kPrivilegeBits)) != 0) raise_errno(errno);
    old.mode_changed = true;
  }
  int error = write_fully(host, fd, bytes.data(), bytes.size(), 0);
  if (error == 0 && bytes.size() < old.bytes.size() && host.ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
    error = errno;
  }
  if (error == 0 && host.fsync(fd) != 0) error = errno;
  if (error != 0) {
    put_back(host, fd, old);
    raise_errno(error);
  }
}

}  // namespace forms
