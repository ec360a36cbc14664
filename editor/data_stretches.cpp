/*
 * Alternates SEEK_DATA and SEEK_HOLE from offset 0, so that each pair of seeks yields one stretch
 * and the next search starts at its end.
 */
#include "editor/data_stretches.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "forms/core/errors.h"

namespace korvex {

std::vector<FileRange> data_stretches(forms::HostFs& host, int fd, std::int64_t size) {
  std::vector<FileRange> stretches;
  std::int64_t at = 0;
  while (at < size) {
    off_t data = 0;
    if (const int error = host.lseek(fd, at, SEEK_DATA, data)) {
      if (error == ENXIO) break;  // no data after `at`
      // EINVAL means the whole file counts as data only before a first stretch is found; later it
      // is raised.
      if (stretches.empty() && error == EINVAL) return {{0, size}};
      forms::raise_errno(error);
    }
    off_t hole = size;
    if (host.lseek(fd, data, SEEK_HOLE, hole) != 0) hole = size;
    hole = std::min<off_t>(hole, size);
    if (data >= hole) break;
    stretches.push_back({data, hole});
    at = hole;
  }
  return stretches;
}

}  // namespace korvex
