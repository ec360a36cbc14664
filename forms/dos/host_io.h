#pragma once

#include <sys/types.h>

#include <cstddef>

#include "forms/dos/host_fs.h"

// Whole reads and writes on top of HostFs's single calls.
namespace forms {

// Writes all `size` bytes at `offset`, continuing short writes. Returns 0, or the errno of
// the call that failed (EIO when the host wrote nothing without reporting an error).
int write_fully(HostFs& host, int fd, const char* data, std::size_t size, off_t offset);

// Reads up to `size` bytes at `offset`, stopping early only at the end of the file. Returns
// the count read, or -1 with errno set.
ssize_t read_fully(HostFs& host, int fd, char* data, std::size_t size, off_t offset);

}  // namespace forms
