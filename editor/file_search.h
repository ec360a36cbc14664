#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editor/byte_pattern.h"
#include "editor/file_view.h"
#include "forms/dos/file_place.h"
#include "forms/dos/host_fs.h"

// Finding bytes in a file on disk, or in the file with the memory block over it: read in
// large chunks that overlap by the pattern's length, holes of a sparse file skipped unless
// only zero bytes are fixed in the pattern.
namespace korvex {

struct SearchResult {
  enum class Outcome : std::uint8_t { kFound, kNotFound, kStopped };
  Outcome outcome = Outcome::kNotFound;
  std::int64_t position = 0;  // found: the 1-based position of the match's first byte
};

// Told the bytes searched so far and the bytes to search in all, after each chunk; returns
// false to stop the search.
using SearchProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// The nearest match that starts at `from` or after it (forward), or before `from`
// (backward), in the file a held place's name leads to now, with `block` over it as
// file_view.h tells (none: the file as it is on disk); not round the end. A failing open or
// read raises the run-time error for its errno; a file that is not a regular file raises 75.
SearchResult search_file(forms::HostFs& host, const forms::FilePlace& place, const BytePattern& pattern,
                         std::int64_t from, bool forward, const SearchProgress& progress,
                         const BlockOverFile& block = {});
// The same in the host file `host_path`, resolved now.
SearchResult search_file(forms::HostFs& host, const std::string& host_path, const BytePattern& pattern,
                         std::int64_t from, bool forward, const SearchProgress& progress);

}  // namespace korvex
