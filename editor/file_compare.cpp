#include "editor/file_compare.h"

#include <algorithm>
#include <optional>

#include "editor/file_view.h"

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
  return view_of_file(host, files.descriptor(channel), files.length(channel));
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
