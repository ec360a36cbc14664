#pragma once

#include <cstdint>
#include <vector>

#include "forms/dos/host_fs.h"

// Where a sparse file holds data, so that reading it whole can pass over its holes.
namespace korvex {

// Offsets [begin, end) of a file, 0-based.
struct FileRange {
  std::int64_t begin;
  std::int64_t end;
};

// The stretches of data of the open file `fd` of `size` bytes, sorted and apart, as
// SEEK_DATA and SEEK_HOLE find them; everything else is a hole (zero bytes). The whole file
// when its file system cannot tell data from holes. A failing seek raises its run-time error.
std::vector<FileRange> data_stretches(forms::HostFs& host, int fd, std::int64_t size);

}  // namespace korvex
