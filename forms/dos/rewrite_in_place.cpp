/*
 * Overwrites a regular file through one descriptor while its former contents wait in memory. The
 * order matters: the opened file is identified first, then read whole, and only then are its mode
 * and bytes changed. A failed write, truncation or sync passes through put_back before its error
 * is raised.
 */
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
  ~Descriptor() { static_cast<void>(host_.close(fd_)); }  // synced, or failing already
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
    // The hint only sizes the buffer; reading goes on until a chunk comes back short. 70000 bytes
    // take two rounds, 65536 and 4464, and a file of exactly 65536 needs a second, empty one.
    bytes.reserve(static_cast<std::size_t>(size_hint));
    for (;;) {
      const std::size_t done = bytes.size();
      bytes.resize(done + kReadChunk);
      std::size_t got = 0;
      if (const int error = read_fully(host, fd, bytes.data() + done, kReadChunk, static_cast<off_t>(done), got)) {
        raise_errno(error);
      }
      bytes.resize(done + got);
      if (got < kReadChunk) return bytes;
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
  static_cast<void>(write_fully(host, fd, old.bytes.data(), old.bytes.size(), 0));
  // Drops the tail of longer new contents: with 10 old bytes and 25 written, the length returns to
  // 10.
  static_cast<void>(host.ftruncate(fd, static_cast<off_t>(old.bytes.size())));
  if (old.mode_changed) static_cast<void>(host.fchmod(fd, old.mode));
  static_cast<void>(host.fsync(fd));
}

}  // namespace

void rewrite_in_place(HostFs& host, const std::string& path, const struct stat& expected, std::string_view bytes) {
  int fd = -1;
  // O_NONBLOCK keeps the open from waiting on a special file, since the type is checked only
  // afterwards.
  if (const int error = host.open(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0, fd)) {
    raise_errno(error);
  }
  const Descriptor file(host, fd);
  struct stat info {};
  if (const int error = host.fstat(fd, info)) raise_errno(error);
  // Device and inode are compared on the open descriptor, so a later rename at the path cannot
  // change which file is written.
  if (!S_ISREG(info.st_mode) || info.st_dev != expected.st_dev || info.st_ino != expected.st_ino) {
    raise_error(kPathFileAccessError);
  }
  if (const int error = host.set_blocking(fd)) raise_errno(error);
  OldContents old{read_whole(host, fd, info.st_size), static_cast<mode_t>(info.st_mode & 07777), false};
  if (::geteuid() == 0 && (old.mode & kPrivilegeBits) != 0) {
    if (const int error = host.fchmod(fd, static_cast<mode_t>(old.mode & ~kPrivilegeBits))) raise_errno(error);
    // Set only after fchmod succeeded, so put_back restores the mode only if it was really
    // changed.
    old.mode_changed = true;
  }
  int error = write_fully(host, fd, bytes.data(), bytes.size(), 0);
  // Writing 10 bytes over 25 would otherwise leave 15 old ones behind.
  if (error == 0 && bytes.size() < old.bytes.size()) error = host.ftruncate(fd, static_cast<off_t>(bytes.size()));
  if (error == 0) error = host.fsync(fd);
  if (error != 0) {
    put_back(host, fd, old);
    raise_errno(error);
  }
}

}  // namespace forms
