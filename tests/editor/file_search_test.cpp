/*
 * Runs search_file on real temporary files and compares outcome and 1-based position, for both
 * directions, with and without match case, in dense and sparse files and with a memory block laid
 * over the file. A Search row carries a request together with its expected answer; check() passes
 * such rows to search(), which also keeps the last total the progress callback was given. The
 * sparse test judges from that total how much was read, so the search it measures has to be the
 * last one run before the comparison. Wildcard patterns, the block and the failures call
 * search_file directly.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/file_search.h"
#include "forms/core/errors.h"
#include "forms/dos/file_place.h"
#include "tests/support/temp_dir.h"

namespace korvex {
namespace {

using Outcome = SearchResult::Outcome;

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

// Writes `bytes` at 0-based `offset` of a file of `size` bytes that is otherwise a hole.
void write_sparse(const std::string& path, std::int64_t size, std::int64_t offset, const std::string& bytes) {
  // O_TRUNC empties an existing file first, so the ftruncate below grows it from nothing and the
  // range outside `bytes` holds no written data and reads as zeros.
  const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// `from` and `position` are 1-based, unlike the 0-based offsets of write_sparse. A row that
// expects kNotFound has position 0, which is no byte of a file.
struct Search {
  std::string pattern;
  bool match_case;
  std::int64_t from;
  bool forward;
  SearchResult::Outcome outcome;
  std::int64_t position;
};

class FileSearchTest : public ::testing::Test {
 protected:
  SearchResult search(const std::string& path, const Search& s) {
    // Reset first, so that a search that reports no progress leaves 0 here and not the total of
    // the search before it.
    total_ = 0;
    return search_file(forms::real_host_fs(), path, {s.pattern, s.match_case}, s.from, s.forward,
                       [this](std::int64_t, std::int64_t total) {
                         total_ = total;
                         return true;
                       });
  }

  void check(const std::string& path, const std::vector<Search>& searches) {
    for (const Search& s : searches) {
      // Names the row in a failure message, since the rows of a table share the same two EXPECT
      // lines.
      const std::string where = "'" + s.pattern + "' from " + std::to_string(s.from) + (s.forward ? " on" : " back");
      const SearchResult result = search(path, s);
      EXPECT_EQ(result.outcome, s.outcome) << where;
      EXPECT_EQ(result.position, s.position) << where;
    }
  }

  korvex_test::TempDir dir;
  std::int64_t total_ = 0;
};

TEST_F(FileSearchTest, MatchesAcrossChunksAndTheBoundsOfFromInBothDirections) {
  // The needle straddles the end of the first 1 MiB chunk.
  std::string bytes(3 * kMiB, 'a');
  // Offsets kMiB - 3 to kMiB + 2: three bytes on either side of the chunk end. As a 1-based
  // position the match starts at kMiB - 2.
  bytes.replace(kMiB - 3, 6, "needle");
  bytes.replace(2 * kMiB + 10, 6, "NEEDLE");
  const std::string path = dir.write("chunks.bin", bytes);
  const std::int64_t first = kMiB - 2;  // 1-based
  const std::int64_t second = 2 * kMiB + 11;
  // Forward, a match may start on `from` itself; backward, it has to start before it. So from
  // `first` the forward search finds `first` and the backward one finds nothing, while from first
  // + 1 it is the other way round with match case on. Starting backward at 3 * kMiB + 1, one past
  // the last byte, is allowed.
  check(path, {
                  {"needle", true, 1, true, Outcome::kFound, first},
                  {"needle", true, first, true, Outcome::kFound, first},
                  {"needle", true, first + 1, true, Outcome::kNotFound, 0},
                  {"needle", false, first + 1, true, Outcome::kFound, second},
                  {"needle", false, 3 * kMiB + 1, false, Outcome::kFound, second},
                  {"needle", false, second, false, Outcome::kFound, first},
                  {"needle", true, first + 1, false, Outcome::kFound, first},
                  {"needle", true, first, false, Outcome::kNotFound, 0},
                  {"aaneedleaa", true, 1, true, Outcome::kFound, first - 2},
                  {"b", true, 1, true, Outcome::kNotFound, 0},
              });
}

// The memory block over the file: its bytes from its start on, the file's at their own
// positions elsewhere; a block made shorter leaves the file's next bytes in view, one made
// longer covers them and may reach past the file's end. Holes next to the block still count.
TEST_F(FileSearchTest, TheBlockOverTheFileIsSearchedInPlaceOfTheBytesThere) {
  const std::string path = dir.file("block.bin");
  write_sparse(path, 3 * kMiB, 0, "0123456789abcdefghij");
  // Folds every outcome but kFound into 0, which cannot be mistaken for a match because positions
  // start at 1.
  const auto found = [&](const BlockOverFile& block, const std::string& pattern, std::int64_t from, bool forward) {
    const SearchResult result = search_file(forms::real_host_fs(), forms::resolve_place(forms::real_host_fs(), path),
                                            {pattern, true}, from, forward, {}, block);
    return result.outcome == Outcome::kFound ? result.position : 0;
  };
  // The two bytes cover positions 6 and 7, so the file's '7' at position 8 follows directly:
  // "4XY7" starts at 5.
  const BlockOverFile shorter{6, "XY"};  // was "5678": "01234XY789..."
  EXPECT_EQ(found(shorter, "4XY7", 1, true), 5) << "into the file's bytes after the block";
  EXPECT_EQ(found(shorter, "567", 1, true), 0) << "the bytes the block stands for";
  EXPECT_EQ(found(shorter, "XY", 3 * kMiB, false), 6);
  // Six bytes cover positions 6 to 11, the file's "56789a"; its 'b' at 12 comes next. "ZXYZb"
  // therefore starts at 8, on the first Z.
  const BlockOverFile longer{6, "XYZXYZ"};  // "01234XYZXYZbcdef..."
  EXPECT_EQ(found(longer, "ZXYZb", 1, true), 8);
  EXPECT_EQ(found(longer, "a", 1, true), 0) << "covered by the block";
  EXPECT_EQ(found(longer, "XYZ", 7, true), 9);
  EXPECT_EQ(found(longer, "XYZ", 9, false), 6);
  // The block puts zeros on positions 1 to 4 and the file goes on with "45" at 5 and 6, so a match
  // across the seam starts at 4.
  EXPECT_EQ(found({1, std::string(4, '\0')}, std::string(1, '\0') + "45", 1, true), 4);
  const std::string in_a_hole(6, '\0');
  EXPECT_EQ(found({2 * kMiB, "QR"}, std::string(in_a_hole) + "QR", 1, true), 2 * kMiB - 6) << "the block in a hole";
  // The block's first two bytes lie on the file's last two, and "more" starts three bytes into the
  // block, at 3 * kMiB + 2, wholly beyond the file.
  EXPECT_EQ(found({3 * kMiB - 1, "endmore"}, "more", 1, true), 3 * kMiB + 2) << "past the file's end";
}

TEST_F(FileSearchTest, HolesAreSkippedUnlessThePatternCouldLieInThem) {
  // 64 MiB with one stretch of data, "MARK" at its start and "Kz" at its end, before a hole.
  constexpr std::int64_t kSize = 64 * kMiB;
  // A 0-based offset, so "MARK" is at position kData + 1 and the closing 'K' of the 4096 bytes at
  // kData + 4096.
  constexpr std::int64_t kData = 40 * kMiB;
  std::string data(4096, 'x');
  data.replace(0, 4, "MARK");
  data.back() = 'K';
  const std::string path = dir.file("sparse.bin");
  write_sparse(path, kSize, kData, data);

  // Patterns with zero bytes need the explicit length, as a plain literal would end at its first
  // zero. Two of them reach from the data into the hole on either side: "K\0\0" starts on the last
  // data byte, "\0\0M" two bytes before the first. Three zeros fit inside a hole, so it cannot be
  // skipped: forward they match at 1, backward at kSize - 2, the last place where three bytes fit.
  check(path, {
                  {"MARK", true, 1, true, Outcome::kFound, kData + 1},
                  {"mark", false, kSize, false, Outcome::kFound, kData + 1},
                  {std::string("K\0\0", 3), true, kData + 2, true, Outcome::kFound, kData + 4096},
                  {std::string("\0\0M", 3), true, kSize, false, Outcome::kFound, kData - 1},
                  {std::string("\0\0\0", 3), true, 1, true, Outcome::kFound, 1},
                  {std::string("\0\0\0", 3), true, kSize, false, Outcome::kFound, kSize - 2},
              });
  // A wildcard at either end of a pattern may stand on a zero byte of the hole beside the data.
  const BytePattern before{std::string("\0MARK", 5), true, {true, false, false, false, false}};
  // There is no 'z' in the file, so a match shows that the flagged bytes were taken as wildcards.
  const BytePattern after{std::string("Kzz", 3), true, {false, true, true}};
  EXPECT_EQ(search_file(forms::real_host_fs(), path, before, 1, true, {}).position, kData);
  EXPECT_EQ(search_file(forms::real_host_fs(), path, after, kData + 5, true, {}).position, kData + 4096);
  EXPECT_EQ(search_file(forms::real_host_fs(), path, after, kSize, false, {}).position, kData + 4096);
  // Run again for its total_ alone; search() does not look at the expected outcome and position,
  // so the 0 is not compared.
  search(path, {"MARK", true, 1, true, Outcome::kFound, 0});
  // An eighth is 8 MiB against 4096 bytes of data, which leaves ample room for a file system that
  // counts data in larger units.
  EXPECT_LT(total_, kSize / 8) << "only the data (and what the file system counts with it) is read";
}

TEST_F(FileSearchTest, StopsWhenTheProgressSaysSoAndReportsOpenFailures) {
  const std::string path = dir.write("long.bin", std::string(4 * kMiB, 'a'));
  int calls = 0;
  // "b" does not occur, so the callback is what ends the search before the end of the file. It
  // agrees once and refuses the second time; a count of exactly 2 also shows that it is not asked
  // again after refusing.
  const SearchResult stopped = search_file(forms::real_host_fs(), path, {"b", true}, 1, true,
                                           [&calls](std::int64_t, std::int64_t) { return ++calls < 2; });
  EXPECT_EQ(stopped.outcome, Outcome::kStopped);
  EXPECT_EQ(calls, 2);

  try {
    search_file(forms::real_host_fs(), dir.file("missing.bin"), {"a", true}, 1, true, {});
    ADD_FAILURE() << "no error for a missing file";
  } catch (const forms::RuntimeError& error) {
    EXPECT_EQ(error.number(), forms::kFileNotFound);
  }
  try {
    // A directory exists but cannot be searched, so it has to give a different error number from a
    // missing file.
    search_file(forms::real_host_fs(), dir.path(), {"a", true}, 1, true, {});
    ADD_FAILURE() << "no error for a directory";
  } catch (const forms::RuntimeError& error) {
    EXPECT_EQ(error.number(), forms::kPathFileAccessError);
  }
}

}  // namespace
}  // namespace korvex
