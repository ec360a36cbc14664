#include "forms/dos/host_io.h"

#include <cerrno>

namespace forms {

int write_fully(HostFs& host, int fd, const char* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = host.pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (written < 0) return errno;
    // A regular file that takes nothing and names no reason would loop for ever.
    if (written == 0) return EIO;
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

ssize_t read_fully(HostFs& host, int fd, char* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = host.pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace forms
