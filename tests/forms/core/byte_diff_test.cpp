#include "forms/core/byte_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace forms {

// Found by the test framework beside the type.
void PrintTo(const ByteRange& range, std::ostream* out) { *out << "[" << range.from << ", " << range.to << ")"; }

namespace {

using Ranges = std::vector<ByteRange>;

TEST(ChangedBytes, MarkWhatWasPutInOrReplacedAndTheByteAfterARemoval) {
  struct Case {
    const char* what;
    std::string original;
    std::string now;
    Ranges marked;
  };
  const Case cases[] = {
      {"the same", "abcdef", "abcdef", {}},
      {"both empty", "", "", {}},
      {"one byte put in marks that byte, not the ones after it", "abcdef", "abXcdef", {{2, 3}}},
      {"put in at the start", "abcdef", "Xabcdef", {{0, 1}}},
      {"put in at the end", "abcdef", "abcdefX", {{6, 7}}},
      {"a byte changed", "abcdef", "abXdef", {{2, 3}}},
      {"a removal marks the byte after it", "abcdef", "abdef", {{2, 3}}},
      {"a removal at the end marks nothing", "abcdef", "abcde", {}},
      {"everything removed", "abc", "", {}},
      {"typed into an empty block", "", "xyz", {{0, 3}}},
      {"two places", "abcdefghij", "aXbcdefghYj", {{1, 2}, {9, 10}}},
      {"a run put in", "abcdef", "abc123def", {{3, 6}}},
      {"a run replaced by a longer one", "abcdef", "a1234ef", {{1, 5}}},
      {"a removal beside a change marks only the change", "abcdef", "aXdef", {{1, 2}}},
      {"a repeated byte put in marks one cell", "aaaa", "aaaaa", {{4, 5}}},
      {"a block moved by one: the ends", "0123456789", "1234567890", {{0, 1}, {9, 10}}},
  };
  for (const Case& c : cases) EXPECT_EQ(changed_bytes(c.original, c.now), c.marked) << c.what;
}

// Bytes put in at random places of a random block: the shortest edit puts in nothing else,
// so exactly as many cells are marked, and the unmarked ones spell the original.
TEST(ChangedBytes, InsertionsAloneMarkAsManyCellsAsWerePutIn) {
  std::mt19937 random(22);
  for (int round = 0; round < 200; ++round) {
    std::string original(static_cast<std::size_t>(random() % 300), '\0');
    for (char& c : original) c = static_cast<char>('a' + random() % 3);
    std::string now = original;
    const int put_in = 1 + static_cast<int>(random() % 20);
    for (int i = 0; i < put_in; ++i) {
      now.insert(now.begin() + static_cast<std::ptrdiff_t>(random() % (now.size() + 1)), static_cast<char>('a' + random() % 3));
    }
    const Ranges marked = changed_bytes(original, now);
    int count = 0;
    std::string unmarked;
    std::size_t next = 0;
    for (const ByteRange& range : marked) {
      unmarked += now.substr(next, static_cast<std::size_t>(range.from) - next);
      count += range.to - range.from;
      next = static_cast<std::size_t>(range.to);
    }
    unmarked += now.substr(next);
    ASSERT_EQ(count, put_in) << "round " << round;
    ASSERT_EQ(unmarked, original) << "round " << round;
  }
}

// Bytes typed over in many places: each differing byte marked, found without the search.
TEST(ChangedBytes, ManyBytesTypedOverAreMarkedWhereTheyDiffer) {
  std::string original(1000, 'a');
  std::string now = original;
  Ranges expected;
  for (int i = 0; i < 100; ++i) {
    now[static_cast<std::size_t>(100 + 7 * i)] = 'b';
    expected.push_back({100 + 7 * i, 101 + 7 * i});
  }
  EXPECT_EQ(changed_bytes(original, now), expected);
  // A byte put in and another taken out far away keep the same length: still a diff.
  std::string shifted;
  for (int i = 0; i < 1000; ++i) shifted.push_back(static_cast<char>('a' + i % 23));
  std::string moved = shifted;
  moved.insert(moved.begin() + 10, 'X');
  moved.erase(moved.begin() + 900);
  EXPECT_EQ(changed_bytes(shifted, moved), (Ranges{{10, 11}, {900, 901}}));
}

// A byte put in at many places: beyond the search's reach, everything between is marked.
TEST(ChangedBytes, TooManyInsertionsMarkFromTheFirstDifferenceToTheLast) {
  const std::string original(1000, 'a');
  std::string now;
  for (int i = 0; i < 1000; ++i) {
    if (i >= 100 && i < 100 + 10 * (kMostEdits + 1) && i % 10 == 0) now.push_back('b');
    now.push_back('a');
  }
  const Ranges marked = changed_bytes(original, now);
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked.front().from, 100);
  EXPECT_EQ(marked.front().to, 100 + 11 * kMostEdits + 1);
  // Fewer, within reach: one cell each.
  now.erase(now.begin() + 100 + 11 * kMostEdits);
  EXPECT_EQ(changed_bytes(original, now).size(), static_cast<std::size_t>(kMostEdits));
}

}  // namespace
}  // namespace forms
