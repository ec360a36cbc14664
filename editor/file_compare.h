#pragma once

#include <cstdint>
#include <string>

#include "editor/compare_walk.h"
#include "editor/file_view.h"
#include "forms/controls/text_box.h"
#include "forms/dos/channels.h"
#include "forms/dos/file_place.h"

// The open file against the file chosen to compare it with, both opened for reading through
// the file channels, as the loads open their files.
namespace korvex {

// What the window holds of the file it compares with, as a load record holds its file: the
// name chosen, where the host file it led to is (its directory held) and that file's
// identity then.
struct CompareRecord {
  std::string name;
  forms::FilePlace place;
  forms::FileIdentity identity;
};

// The file the window shows, as it is compared: where it is, whether the run opens its
// files for reading alone (--read-only), and the block over it.
struct OpenFileToCompare {
  forms::FilePlace place;
  bool read_only = false;
  BlockOverFile block;
};

struct FoundDifference {
  DifferenceResult::Outcome outcome = DifferenceResult::Outcome::kNone;
  std::int64_t position = 0;   // found: the 1-based position of its first byte
  std::int64_t open_size = 0;  // the open file's length with the block over it
};

// The first difference after (forward) or the last before 1-based `caret` between the open
// file, with the block's bytes in place of the file's where the block stands, and the file
// at `other_file`, as find_difference finds it. The open file is opened as the loads open it;
// the other one for reading alone, so a missing one raises 53 and is not created again.
// Other failures raise their run-time errors. Uses channels 3 and 4 and leaves them closed.
FoundDifference difference_between(forms::FileChannels& files, forms::HostFs& host, const OpenFileToCompare& open_file,
                                   const forms::FilePlace& other_file, std::int64_t caret, bool forward,
                                   const SearchProgress& progress);

// The record of the file at `place`, chosen as `name`, opened as difference_between opens it;
// raises as it does.
CompareRecord record_to_compare_with(forms::FileChannels& files, const std::string& name,
                                     const forms::FilePlace& place);

// The bytes of the file at `other_file` from 1-based `first` on, at most `count`, and whether
// the file ends with them; raises as difference_between does.
forms::TextBox::Counterpart bytes_of_other_file(forms::FileChannels& files, const forms::FilePlace& other_file,
                                               std::int64_t first, std::int64_t count);

// The chunk each side is read in: of the sizes measured on 1 GiB in the page cache, 64 KiB
// was the fastest (about 4 times as fast as 128 KiB or 1 MiB, where the copies out of the
// page cache slow down).
inline constexpr std::size_t kCompareChunk = std::size_t{64} << 10;

}  // namespace korvex
