/*
 * Runs `find_difference` over sides held in memory and checks the outcome, the offset, the amount
 * read and the progress reports. `side_of` turns a `Side` into the `CompareSide` the walk takes,
 * with a `read` that copies from the bytes and adds to a counter both sides share. Offsets and
 * carets are 0-based. A run of differing bytes counts as one difference, named by its first byte;
 * a forward walk wants a run that starts after the caret, a backward walk one that starts before
 * it.
 */
#include "editor/compare_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvex {
namespace {

using Outcome = DifferenceResult::Outcome;

// Small enough that 40 bytes span several chunks, with boundaries at 8, 16, 24 and 32 for the
// cases to straddle.
constexpr std::size_t kChunk = 8;

// A side made of `bytes`, its data where `data` says (all of it when empty; the bytes
// outside must be zeros), counting the bytes it is asked for.
struct Side {
  std::string bytes;
  std::vector<FileRange> data = {};
};

CompareSide side_of(const Side& side, const std::shared_ptr<std::int64_t>& read_count) {
  CompareSide made;
  made.size = static_cast<std::int64_t>(side.bytes.size());
  // Without a list of its own the side is one data range from 0 to its size; what lies outside the
  // ranges counts as a hole.
  made.data = side.data.empty() ? std::vector<FileRange>{{0, made.size}} : side.data;
  // An empty side gets no range at all, not one of length zero.
  if (side.bytes.empty()) made.data.clear();
  // The bytes are copied into the closure because callers pass temporary sides, and the shared
  // pointer keeps the counter alive as long as a closure needs it.
  made.read = [bytes = side.bytes, read_count](std::int64_t offset, std::size_t count, char* into) {
    // `copy` would quietly deliver fewer bytes at the end of the string, so a read that runs past
    // the end has to be caught here.
    ASSERT_LE(offset + static_cast<std::int64_t>(count), static_cast<std::int64_t>(bytes.size()));
    bytes.copy(into, count, static_cast<std::size_t>(offset));
    *read_count += static_cast<std::int64_t>(count);
  };
  return made;
}

// `caret` is where the walk starts, and `offset` is the expected start of the run, 0 when nothing
// is found.
struct Walk {
  const char* what;
  Side a;
  Side b;
  std::int64_t caret;
  bool forward;
  Outcome outcome;
  std::int64_t offset;
};

// Overwrites in place, so the length stays the same as long as `put` ends within `bytes`.
std::string with(std::string bytes, std::size_t at, const std::string& put) {
  return bytes.replace(at, put.size(), put);
}

const std::string kBase(40, 'x');  // five chunks

TEST(CompareWalkTest, DifferencesAtChunkBoundariesAtTheShorterEndAndNone) {
  const std::string across = with(kBase, 7, "AB");  // 7 ends the first chunk, 8 starts the second
  // With `across`, bytes 7 and 8 differ. Forward from 7 finds nothing, because 8 only continues
  // the run; backward from 39 meets 8 first and must look into the chunk before it to name 7. The
  // 17 changed bytes make a backward walk cross two boundaries to reach 0. A length difference
  // starts at the shorter end, 40, unless byte 39 differs too, which pulls the start back to 39.
  const std::vector<Walk> walks = {
      {"none, forward", {kBase}, {kBase}, 0, true, Outcome::kNone, 0},
      {"none, backward", {kBase}, {kBase}, 40, false, Outcome::kNone, 0},
      {"both empty", {""}, {""}, 0, true, Outcome::kNone, 0},
      {"last byte of a chunk", {kBase}, {with(kBase, 7, "A")}, 0, true, Outcome::kFound, 7},
      {"first byte of a chunk", {kBase}, {with(kBase, 8, "A")}, 0, true, Outcome::kFound, 8},
      {"a run across the boundary is one", {kBase}, {across}, 0, true, Outcome::kFound, 7},
      {"from inside the run: none after it", {kBase}, {across}, 7, true, Outcome::kNone, 0},
      {"the next run after the caret's", {kBase}, {with(across, 30, "C")}, 8, true, Outcome::kFound, 30},
      {"the caret's own start does not count", {kBase}, {with(kBase, 0, "A")}, 0, true, Outcome::kNone, 0},
      {"backward: the run's start across the boundary", {kBase}, {across}, 39, false, Outcome::kFound, 7},
      {"backward from inside the run: its start", {kBase}, {across}, 8, false, Outcome::kFound, 7},
      {"backward from the run's start: the one before", {kBase}, {with(across, 2, "C")}, 7, false, Outcome::kFound, 2},
      {"a run that starts the file", {kBase}, {with(kBase, 0, std::string(17, 'A'))}, 20, false, Outcome::kFound, 0},
      {"the other is longer: its end", {kBase}, {kBase + "tail"}, 0, true, Outcome::kFound, 40},
      {"the other is shorter: its end", {kBase + "tail"}, {kBase}, 3, true, Outcome::kFound, 40},
      {"a change before the end joins the length difference", {kBase}, {with(kBase, 39, "A") + "tail"}, 0, true,
       Outcome::kFound, 39},
      {"backward from past the shorter end", {kBase + "tail"}, {kBase}, 44, false, Outcome::kFound, 40},
      {"backward from the shorter end itself", {kBase + "tail"}, {with(kBase, 20, "A")}, 40, false, Outcome::kFound,
       20},
      {"one side empty: the difference starts at the caret", {""}, {"abc"}, 0, true, Outcome::kNone, 0},
      {"one side empty, backward", {""}, {"abc"}, 3, false, Outcome::kFound, 0},
      {"caret past both ends", {kBase}, {kBase}, 50, true, Outcome::kNone, 0},
  };
  for (const Walk& w : walks) {
    const auto reads = std::make_shared<std::int64_t>(0);
    const DifferenceResult result =
        find_difference(side_of(w.a, reads), side_of(w.b, reads), w.caret, w.forward, kChunk, {});
    EXPECT_EQ(result.outcome, w.outcome) << w.what;
    EXPECT_EQ(result.offset, w.offset) << w.what;
  }
}

TEST(CompareWalkTest, HolesBothShareAreNotReadAndAHoleFacingDataIsCompared) {
  // 4000 bytes each; data only at [0, 8) in both, and at [2000, 2016) in one.
  const std::string zeros(4000, '\0');
  // Only the first 8 bytes are data; the other 3992 are a hole that reads as zeros.
  const Side start_only{with(zeros, 0, "abcdefgh"), {{0, 8}}};
  // The same contents, but with 16 of the zeros stored as data, so the two range lists differ
  // while the bytes do not.
  const Side zeros_in_data{with(zeros, 0, "abcdefgh"), {{0, 8}, {2000, 2016}}};
  // The Z stands inside the second data range and not at its edge, so the walk has to compare the
  // bytes there; noticing where the ranges differ is not enough.
  const Side byte_in_data{with(with(zeros, 0, "abcdefgh"), 2005, "Z"), {{0, 8}, {2000, 2016}}};
  struct HoleWalk {
    const char* what;
    Side a;
    Side b;
    bool forward;
    Outcome outcome;
    std::int64_t offset;
  };
  const std::vector<HoleWalk> walks = {
      {"a hole of both", start_only, start_only, true, Outcome::kNone, 0},
      {"a hole facing zero bytes", start_only, zeros_in_data, true, Outcome::kNone, 0},
      {"a hole facing a byte", start_only, byte_in_data, true, Outcome::kFound, 2005},
      {"the same backward", byte_in_data, start_only, false, Outcome::kFound, 2005},
  };
  for (const HoleWalk& w : walks) {
    const auto reads = std::make_shared<std::int64_t>(0);
    // Each walk starts at the end it moves away from, so it passes over the whole length.
    const std::int64_t caret = w.forward ? 0 : 4000;
    const DifferenceResult result =
        find_difference(side_of(w.a, reads), side_of(w.b, reads), caret, w.forward, kChunk, {});
    EXPECT_EQ(result.outcome, w.outcome) << w.what;
    EXPECT_EQ(result.offset, w.offset) << w.what;
    // Each side may read its 16 and 8 data bytes and one more, 50 in all for the two, against 8000
    // if the holes were read as well.
    EXPECT_LE(*reads, 2 * (16 + 8 + 1)) << w.what << ": only the data is read";
  }
}

TEST(CompareWalkTest, StopsWhenTheProgressSaysSoAndCountsTowardsTheDataToRead) {
  const auto reads = std::make_shared<std::int64_t>(0);
  const CompareSide a = side_of({kBase}, reads);
  const CompareSide b = side_of({with(kBase, 35, "A")}, reads);
  std::vector<std::int64_t> seen;
  std::int64_t whole = 0;
  // Returning true lets the walk go on.
  const DifferenceResult found = find_difference(a, b, 0, true, kChunk, [&](std::int64_t done, std::int64_t total) {
    seen.push_back(done);
    whole = total;
    return true;
  });
  EXPECT_EQ(found.outcome, Outcome::kFound);
  EXPECT_EQ(found.offset, 35);
  // The walk starts just after the caret, at offset 1. Four equal chunks bring the count to 32 and
  // the walk to offset 33; the fifth holds the difference at 35, which ends the walk before
  // another report.
  EXPECT_EQ(seen, (std::vector<std::int64_t>{8, 16, 24, 32}));
  // Offsets 1 to 39 lie ahead of the caret at 0, which makes 39 bytes and not 40.
  EXPECT_EQ(whole, 39);

  int calls = 0;
  // The first report is answered with true and the second with false. The count of exactly 2 shows
  // that the walk makes no further report once it is told to stop.
  const DifferenceResult stopped =
      find_difference(a, b, 0, true, kChunk, [&calls](std::int64_t, std::int64_t) { return ++calls < 2; });
  EXPECT_EQ(stopped.outcome, Outcome::kStopped);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace korvex
