#pragma once

#include <sys/types.h>

#include <cstddef>

#include "forms/dos/host_fs.h"

// Whole reads and writes on top of HostFs's single calls. Both return 0 or the errno value
// of the call that failed, as HostFs's calls do.
namespace forms {

// Writes all `size` bytes at `offset`, continuing short writes (EIO when the host wrote
// nothing without reporting an error).
[[nodiscard]] int write_fully(HostFs& host, int fd, const char* data, std::size_t size, off_t offset);

// Reads up to `size` bytes at `offset` into `data`, stopping early only at the end of the
// file; `got` is the count read.
[[nodiscard]] int read_fully(HostFs& host, int fd, char* data, std::size_t size, off_t offset, std::size_t& got);

}  // namespace forms
