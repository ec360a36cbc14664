#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/editor/write_window.h"
#include "tests/support/temp_dir.h"

namespace korvex {
namespace {

using korvex_test::difference;
using korvex_test::file_bytes;
using korvex_test::numbered_bytes;
using korvex_test::ShownMessage;
using korvex_test::WindowState;

class WriteBackTest : public korvex_test::WriteWindowTest {
 protected:
  korvex_test::TempDir dir;
};

// `old` with `length` bytes from 1-based `position` replaced by `bytes`.
std::string replaced(std::string old, std::size_t position, std::size_t length, const std::string& bytes) {
  return old.replace(position - 1, length, bytes);
}

TEST_F(WriteBackTest, WritesTheBlockOverExactlyItsPositions) {
  struct Case {
    const char* what;
    int next_presses;                  // from the first block of a 2500-byte file
    std::function<void()> edit;        // scripted on the block
    const char* byte_in_mem;           // what the edit leaves, and so how many bytes are written
    std::function<std::string(const std::string&)> expected;  // the file, from its old bytes
  };
  const auto unchanged = [](const std::string& old) { return old; };
  const Case cases[] = {
      {"no edit", 1, [] {}, " 1000", unchanged},
      {"one character changed", 1, [this] { edit(500, 1, "Z"); }, " 1000",
       [](const std::string& old) { return replaced(old, 1501, 1, "Z"); }},
      {"two typed into a full block", 0, [this] { edit(10, 0, "ab"); }, " 1002",
       [](const std::string& old) { return replaced(old, 1, 1002, old.substr(0, 10) + "ab" + old.substr(10, 990)); }},
      {"one deleted", 0, [this] { edit(10, 1, ""); }, " 999",
       [](const std::string& old) { return replaced(old, 1, 999, old.substr(0, 10) + old.substr(11, 989)); }},
      {"Clear, then Save", 1, [this] { backend.alt('c'); }, " 1000",
       [](const std::string& old) { return replaced(old, 1001, 1000, std::string(1000, ' ')); }},
      {"three typed into the last block", 2, [this] { edit(100, 0, "xyz"); }, " 503",
       [](const std::string& old) { return old.substr(0, 2100) + "xyz" + old.substr(2100); }},
  };
  for (const Case& c : cases) {
    const std::string path = dir.write("DATA.BIN", numbered_bytes(2500));
    const std::string old = *file_bytes(path);
    load(path);
    next(c.next_presses);
    c.edit();
    WindowState before;
    backend.then([this, &before, &c] {
      before = state();
      EXPECT_EQ(before.byte_in_mem, c.byte_in_mem) << c.what;
    });
    press('s');
    backend.then([this, &before, &c] {
      EXPECT_EQ(state(), before) << c.what << ": only stat may change, and it reads READY again";
      EXPECT_EQ(window->stat->caption(), "READY") << c.what;
      EXPECT_FALSE(app.files().is_open(2)) << c.what;
    });
    run_script();
    EXPECT_EQ(messages, std::vector<ShownMessage>{}) << c.what;
    EXPECT_EQ(difference(file_bytes(path), c.expected(old)), "") << c.what;
    messages.clear();
  }
}

TEST_F(WriteBackTest, PositionsPastFourGibibytesDoNotWrap) {
  // A sparse file whose block 4294967001-4294968000 holds 2^32; a 32-bit position would
  // land the edit near the start of the file.
  constexpr std::int64_t k4GiB = std::int64_t{1} << 32;
  constexpr std::int64_t kSize = k4GiB + 1500;
  const std::string path = dir.file("BIG.BIN");
  const std::string block = numbered_bytes(1000);
  {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, kSize), 0);
    ASSERT_EQ(::pwrite(fd, block.data(), block.size(), k4GiB - 296), static_cast<ssize_t>(block.size()));
    ::close(fd);
  }
  load(path);
  window->start_byte->set_caption(" 4294966001");
  window->end_byte->set_caption(" 4294967000");
  next(1);
  edit(294, 3, "ABC");  // positions 2^32 - 1, 2^32 and 2^32 + 1
  press('s');
  run_script();
  EXPECT_EQ(window->start_byte->caption(), " 4294967001");
  EXPECT_EQ(messages, std::vector<ShownMessage>{});

  std::ifstream in(path, std::ios::binary);
  std::string written(1000, '\0');
  in.seekg(k4GiB - 296);
  in.read(written.data(), 1000);
  EXPECT_EQ(difference(written, replaced(block, 295, 3, "ABC")), "");
  std::string start(1000, 'x');
  in.seekg(0);
  in.read(start.data(), 1000);
  EXPECT_EQ(difference(start, std::string(1000, '\0')), "") << "the start of the file is untouched";
  EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(kSize));
}

TEST_F(WriteBackTest, WithNoFileLoadedReportsTheNameAndCreatesNothing) {
  edit(0, 0, "abc");
  WindowState before;
  backend.then([this, &before] {
    before = state();
    faults.reset();
  });
  press('s');
  backend.then([this, &before] { EXPECT_EQ(state(), before); });
  run_script();
  EXPECT_EQ(messages, (std::vector<ShownMessage>{{"Korvex", "Bad file name"}}));
  EXPECT_EQ(std::count(faults.calls().begin(), faults.calls().end(), "open"), 0) << "no file was opened";
  EXPECT_EQ(window->stat->caption(), "READY");
}

TEST_F(WriteBackTest, ClearEmptiesTheBlockAndNothingElse) {
  const std::string path = dir.write("DATA.BIN", numbered_bytes(1500));
  load(path);
  edit(3, 0, "q");
  WindowState before;
  backend.then([this, &before] { before = state(); });
  press('c');
  backend.then([this, &before] {
    WindowState expected = before;
    expected.text = "";
    expected.caret = 0;
    EXPECT_EQ(state(), expected);
  });
  run_script();
  EXPECT_EQ(messages, std::vector<ShownMessage>{});
  EXPECT_EQ(difference(file_bytes(path), numbered_bytes(1500)), "");
}

}  // namespace
}  // namespace korvex
