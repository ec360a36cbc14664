/*
 * Repeats HostFs's positioned calls until the whole size is moved, passing an explicit offset each
 * time.
 */
#include "forms/dos/host_io.h"

#include <cerrno>

namespace forms {

int write_fully(HostFs& host, int fd, const char* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    std::size_t written = 0;
    if (const int error = host.pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done), written)) {
      return error;
    }
    // A regular file that takes nothing and names no reason would loop for ever.
    if (written == 0) return EIO;
    // With 10 bytes asked and 4 written, the next call passes data + 4, 6 bytes and offset + 4.
    done += written;
  }
  return 0;
}

int read_fully(HostFs& host, int fd, char* data, std::size_t size, off_t offset, std::size_t& got) {
  std::size_t done = 0;
  while (done < size) {
    std::size_t count = 0;
    if (const int error = host.pread(fd, data + done, size - done, offset + static_cast<off_t>(done), count)) {
      return error;
    }
    if (count == 0) break;
    done += count;
  }
  // Set only here: after an error the caller's count is unchanged.
  got = done;
  return 0;
}

}  // namespace forms
