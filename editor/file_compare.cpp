#include "editor/file_compare.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "editor/data_stretches.h"
#include "forms/core/errors.h"
#include "forms/dos/host_io.h"

namespace korvex {

namespace {

constexpr int kOpenFileChannel = 3;
constexpr int kOtherFileChannel = 4;

// A file open for reading on a channel while the object lives; only read, so nothing is lost
// by discarding it. For reading alone no open for writing is tried and nothing is created (a
// missing file raises 53); otherwise the file is opened as the loads open it.
class ReadChannel {
 public:
  ReadChannel(forms::FileChannels& files, int channel, const forms::FilePlace& place, bool reading_alone)
      : files_(files), channel_(channel) {
    if (reading_alone) {
      files_.open_binary_read_only(channel_, place);
    } else {
      files_.open_binary_at(channel_, place, forms::BinaryFile::Use::kReadOnly);
    }
  }
  ~ReadChannel() { files_.discard(channel_); }
  ReadChannel(const ReadChannel&) = delete;
  ReadChannel& operator=(const ReadChannel&) = delete;

  int number() const { return channel_; }

 private:
  forms::FileChannels& files_;
  int channel_;
};

// The other file is only compared with: it is read alone, never created again.
ReadChannel open_other_file(forms::FileChannels& files, const forms::FilePlace& other_file) {
  return {files, kOtherFileChannel, other_file, true};
}

CompareSide file_side(forms::FileChannels& files, forms::HostFs& host, int channel) {
  const int fd = files.descriptor(channel);
  CompareSide side;
  side.size = files.length(channel);
  side.data = data_stretches(host, fd, side.size);
  side.read = [&host, fd](std::int64_t offset, std::size_t count, char* into) {
    std::size_t got = 0;
    if (const int error = forms::read_fully(host, fd, into, count, static_cast<off_t>(offset), got)) {
      forms::raise_errno(error);
    }
    std::fill(into + got, into + count, '\0');  // cut short meanwhile: the rest reads as a hole would
  };
  return side;
}

std::vector<FileRange> with_range(std::vector<FileRange> ranges, FileRange added) {
  std::vector<FileRange> merged;
  ranges.push_back(added);
  std::sort(ranges.begin(), ranges.end(), [](FileRange x, FileRange y) { return x.begin < y.begin; });
  for (const FileRange& range : ranges) {
    if (!merged.empty() && range.begin <= merged.back().end) {
      merged.back().end = std::max(merged.back().end, range.end);
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

// The file as the write-back would leave it: the block's bytes from its start on, the file's
// elsewhere, longer where the block reaches past the file's end.
CompareSide with_block(CompareSide file, const BlockOverFile& block) {
  if (block.bytes.empty()) return file;
  const std::int64_t first = block.start - 1;
  const std::int64_t end = first + static_cast<std::int64_t>(block.bytes.size());
  const std::int64_t file_size = file.size;
  file.data = with_range(std::move(file.data), {first, end});
  file.size = std::max(file.size, end);
  file.read = [read = std::move(file.read), file_size, first, end, bytes = block.bytes](
                  std::int64_t offset, std::size_t count, char* into) {
    const auto wanted = static_cast<std::int64_t>(count);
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

}  // namespace

FoundDifference difference_between(forms::FileChannels& files, forms::HostFs& host, const OpenFileToCompare& open_file,
                                   const forms::FilePlace& other_file, std::int64_t caret, bool forward,
                                   const SearchProgress& progress) {
  const ReadChannel other = open_other_file(files, other_file);
  const ReadChannel open(files, kOpenFileChannel, open_file.place, open_file.read_only);
  const BlockOverFile& block = open_file.block;
  const CompareSide open_side = with_block(file_side(files, host, open.number()), block);
  const CompareSide other_side = file_side(files, host, other.number());
  const DifferenceResult found = find_difference(open_side, other_side, caret - 1, forward, kCompareChunk, progress);
  return {found.outcome, found.offset + 1, open_side.size};
}

CompareRecord record_to_compare_with(forms::FileChannels& files, const std::string& name,
                                     const forms::FilePlace& place) {
  const ReadChannel other = open_other_file(files, place);
  return {name, place, files.identity(other.number())};
}

forms::TextBox::Counterpart bytes_of_other_file(forms::FileChannels& files, const forms::FilePlace& other_file,
                                               std::int64_t first, std::int64_t count) {
  const ReadChannel other = open_other_file(files, other_file);
  forms::TextBox::Counterpart counterpart;
  const auto wanted = static_cast<std::size_t>(std::max<std::int64_t>(count, 0));
  counterpart.ends_there = files.get_bytes(other.number(), first, wanted, counterpart.bytes) < wanted ||
                           first - 1 + count >= files.length(other.number());
  return counterpart;
}

}  // namespace korvex
