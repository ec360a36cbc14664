#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/data_stretches.h"
#include "forms/dos/host_fs.h"

// A file's bytes as Find and Compare walk them: read a run at a time, past the holes; and the
// open file with the memory block over it, as the user sees it.
namespace korvex {

struct FileView {
  std::int64_t size = 0;
  // Where bytes other than zero may be: sorted, apart, within [0, size). Everything else is
  // a hole and reads as zero bytes.
  std::vector<FileRange> data;
  // Puts the `count` bytes from `offset` (all below size) into `into`; raises on failure.
  std::function<void(std::int64_t offset, std::size_t count, char* into)> read;
};

// The file open as `fd`, `size` bytes long, as it is on disk; what it lost at its end
// meanwhile reads as zero bytes. Without `find_holes` all of it counts as data.
FileView view_of_file(forms::HostFs& host, int fd, std::int64_t size, bool find_holes = true);

// The memory block over the open file: the write-back would put `bytes` at 1-based `start`.
struct BlockOverFile {
  std::int64_t start = 1;
  std::string bytes;
};

// The file with the block over it, as the user sees it and the write-back would leave it:
// the block's bytes, edits and all, from its start on, and the file's own bytes at their own
// positions elsewhere. The block's edits shift nothing after it: a block made shorter leaves
// the file's bytes after its end in view, one made longer covers the bytes that follow it
// and may reach past the file's end. An empty block changes nothing.
FileView with_block(FileView file, const BlockOverFile& block);

}  // namespace korvex
