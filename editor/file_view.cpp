/*
 * Presents a file as a size, a list of data stretches and a read function, so that readers need
 * not know whether a block lies over it. view_of_file reads from a descriptor; with_block wraps
 * that read and lays the block's bytes on top. Unless an error is raised, either read fills the
 * whole buffer, with zero bytes where there is nothing to read.
 */
#include "editor/file_view.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "forms/core/errors.h"
#include "forms/dos/host_io.h"

namespace korvex {

namespace {

std::vector<FileRange> with_range(std::vector<FileRange> ranges, FileRange added) {
  std::vector<FileRange> merged;
  ranges.push_back(added);
  std::sort(ranges.begin(), ranges.end(), [](FileRange x, FileRange y) { return x.begin < y.begin; });
  for (const FileRange& range : ranges) {
    // Ranges that only touch merge too: [0, 10) and [10, 20) become [0, 20).
    if (!merged.empty() && range.begin <= merged.back().end) {
      merged.back().end = std::max(merged.back().end, range.end);
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

}  // namespace

FileView view_of_file(forms::HostFs& host, int fd, std::int64_t size, bool find_holes) {
  FileView view;
  view.size = size;
  if (find_holes) {
    view.data = data_stretches(host, fd, size);
  } else if (size > 0) {
    view.data = {{0, size}};
  }
  // Holds a reference to the host and the bare descriptor number, so both must stay usable as long
  // as the view is read.
  view.read = [&host, fd](std::int64_t offset, std::size_t count, char* into) {
    std::size_t got = 0;
    if (const int error = forms::read_fully(host, fd, into, count, static_cast<off_t>(offset), got)) {
      forms::raise_errno(error);
    }
    std::fill(into + got, into + count, '\0');  // cut short meanwhile: the rest reads as a hole would
  };
  return view;
}

FileView with_block(FileView file, const BlockOverFile& block) {
  if (block.bytes.empty()) return file;
  const std::int64_t first = block.start - 1;
  const std::int64_t end = first + static_cast<std::int64_t>(block.bytes.size());
  // Kept from before the size grows, since the inner read must stop at the file's own end.
  const std::int64_t file_size = file.size;
  file.data = with_range(std::move(file.data), {first, end});
  file.size = std::max(file.size, end);
  file.read = [read = std::move(file.read), file_size, first, end, bytes = block.bytes](
                  std::int64_t offset, std::size_t count, char* into) {
    const auto wanted = static_cast<std::int64_t>(count);
    // For a file of 100 bytes and a block of 10 at position 96, reading 15 from offset 90 takes 10
    // from the file and zeroes 5, then copies the block's 10 bytes to into + 5.
    const std::int64_t from_file = std::clamp<std::int64_t>(file_size - offset, 0, wanted);
    if (from_file > 0) read(offset, static_cast<std::size_t>(from_file), into);
    std::fill(into + from_file, into + count, '\0');
    const std::int64_t low = std::max(offset, first);
    const std::int64_t high = std::min(offset + wanted, end);
    if (low < high) {
      std::memcpy(into + (low - offset), bytes.data() + (low - first), static_cast<std::size_t>(high - low));
    }
  };
  return file;
}

}  // namespace korvex
