#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/editor/write_window.h"
#include "tests/support/temp_dir.h"

namespace korvex {
namespace {

using korvex_test::difference;
using korvex_test::dos_path_of;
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

// A write that would give something else than the file with the block's bytes replaced by
// the block (bytes after a grown block overwritten, old bytes left behind a shorter one,
// blanks for a cleared one) asks first; Yes writes byte_in_mem bytes from start_byte, No
// writes nothing and leaves the window as it was.
// The boxes' texts with their blanks taken out: a long text is broken into rows at blanks,
// and the rows of a box read back joined.
std::vector<ShownMessage> without_blanks(std::vector<ShownMessage> messages) {
  for (ShownMessage& message : messages) std::erase(message.text, ' ');
  return messages;
}

TEST_F(WriteBackTest, AsksBeforeAWriteThatIsNotTheBlockPutBack) {
  struct Case {
    const char* what;
    int next_presses;                  // from the first block of a 2500-byte file
    std::function<void()> edit;        // scripted on the block
    const char* byte_in_mem;           // what the edit leaves, and so how many bytes are written
    const char* question;              // "" when the write asks nothing
    std::function<std::string(const std::string&)> written;  // the file after Yes, from its old bytes
  };
  const auto unchanged = [](const std::string& old) { return old; };
  const auto blanks = std::string(1000, ' ');
  const Case cases[] = {
      {"block 1, no edit", 0, [] {}, " 1000", "", unchanged},
      {"block 1, one changed", 0, [this] { edit(500, 1, "Z"); }, " 1000", "",
       [](const std::string& old) { return replaced(old, 501, 1, "Z"); }},
      {"block 1, one inserted", 0, [this] { edit(10, 0, "a"); }, " 1001",
       "The memory block is 1 byte longer than it was read. Writing it back in place overwrites byte 1001 of "
       "the file. Write it back?",
       [](const std::string& old) { return replaced(old, 1, 1001, old.substr(0, 10) + "a" + old.substr(10, 990)); }},
      {"block 1, two inserted", 0, [this] { edit(10, 0, "ab"); }, " 1002",
       "The memory block is 2 bytes longer than it was read. Writing it back in place overwrites bytes 1001 to "
       "1002 of the file. Write it back?",
       [](const std::string& old) { return replaced(old, 1, 1002, old.substr(0, 10) + "ab" + old.substr(10, 990)); }},
      {"block 1, one deleted", 0, [this] { edit(10, 1, ""); }, " 999",
       "The memory block is 1 byte shorter than it was read. Byte 1000 of the file keeps its old value. Write it "
       "back?",
       [](const std::string& old) { return replaced(old, 1, 999, old.substr(0, 10) + old.substr(11, 989)); }},
      {"block 1, Clear", 0, [this] { backend.alt('c'); }, " 1000",
       "The memory block is empty. Writing it back fills bytes 1 to 1000 of the file with blanks. Write it back?",
       [&blanks](const std::string& old) { return replaced(old, 1, 1000, blanks); }},
      {"last block, no edit", 2, [] {}, " 500", "", unchanged},
      {"last block, one changed", 2, [this] { edit(100, 1, "Z"); }, " 500", "",
       [](const std::string& old) { return replaced(old, 2101, 1, "Z"); }},
      {"last block, one inserted: the file grows", 2, [this] { edit(100, 0, "a"); }, " 501", "",
       [](const std::string& old) { return old.substr(0, 2100) + "a" + old.substr(2100); }},
      {"last block, one deleted", 2, [this] { edit(100, 1, ""); }, " 499",
       "The memory block is 1 byte shorter than it was read. Byte 2500 of the file keeps its old value. Write it "
       "back?",
       [](const std::string& old) { return replaced(old, 2001, 499, old.substr(2000, 100) + old.substr(2101)); }},
      {"last block, Clear", 2, [this] { backend.alt('c'); }, " 500",
       "The memory block is empty. Writing it back fills bytes 2001 to 2500 of the file with blanks. Write it "
       "back?",
       [&blanks](const std::string& old) { return replaced(old, 2001, 500, blanks.substr(0, 500)); }},
  };
  for (const Case& c : cases) {
    for (const bool yes : {true, false}) {
      const std::string what = std::string(c.what) + (yes ? ", Yes" : ", No");
      const std::string path = dir.write("DATA.BIN", numbered_bytes(2500));
      const std::string old = *file_bytes(path);
      load(path);
      next(c.next_presses);
      c.edit();
      WindowState before;
      backend.then([this, &before, &c, &what] {
        before = state();
        EXPECT_EQ(before.byte_in_mem, c.byte_in_mem) << what;
      });
      backend.alt('s');
      answer(yes);
      backend.then([this, &before, &what] {
        EXPECT_EQ(state(), before) << what << ": only stat may change, and it reads READY again";
        EXPECT_FALSE(app.files().is_open(2)) << what;
      });
      run_script();
      const bool asks = *c.question != '\0';
      const std::vector<ShownMessage> expected_messages =
          asks ? std::vector<ShownMessage>{{"", c.question}} : std::vector<ShownMessage>{};
      EXPECT_EQ(without_blanks(messages), without_blanks(expected_messages)) << what;
      const std::string expected = (yes || !asks) ? c.written(old) : old;
      EXPECT_EQ(difference(file_bytes(path), expected), "") << what;
      messages.clear();
    }
  }
}

// Another program wrote the file between the load and Save: the write-back asks before it
// writes over the other writer's bytes, No leaves them as they are, and Yes writes the
// block into the file as it now is; the file written is then the one the next Save expects.
TEST_F(WriteBackTest, AsksBeforeWritingIntoAFileChangedOnDisk) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> other_writer;
    bool exists_after;  // the file is there after the other writer
  };
  const std::string theirs = std::string(1500, '#');
  const auto write_file = [](const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  };
  const Case cases[] = {
      {"same size, other bytes", [&](const std::string& path) { write_file(path, theirs); }, true},
      {"truncated", [&](const std::string& path) { write_file(path, theirs.substr(0, 10)); }, true},
      {"replaced by rename",
       [&](const std::string& path) {
         write_file(path + ".new", theirs);
         std::filesystem::rename(path + ".new", path);
       },
       true},
      {"deleted", [](const std::string& path) { std::filesystem::remove(path); }, false},
  };
  for (const Case& c : cases) {
    for (const bool yes : {true, false}) {
      const std::string what = std::string(c.what) + (yes ? ", Yes" : ", No");
      const std::string path = dir.write("DATA.BIN", numbered_bytes(1500));
      load(path);
      edit(500, 1, "Z");  // a change that keeps the block's length asks nothing by itself
      std::optional<std::string> after_other_writer;
      WindowState before;
      backend.then([&] {
        // A file system's clock may tick only every few milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c.other_writer(path);
        after_other_writer = file_bytes(path);
        before = state();
      });
      backend.alt('s');
      answer(yes);
      backend.then([&] { EXPECT_EQ(state(), before) << what; });
      // A second Save asks nothing more after Yes, and the same again after No.
      backend.alt('s');
      answer(false);
      run_script();
      const std::string question = c.exists_after
                                       ? dos_path_of(path) + " has changed on disk since this block was read. "
                                                             "Write the block back anyway?"
                                       : dos_path_of(path) + " no longer exists. Create it and write the block back?";
      const std::vector<ShownMessage> expected_messages(yes ? 1 : 2, ShownMessage{"", question});
      EXPECT_EQ(without_blanks(messages), without_blanks(expected_messages)) << what;
      if (yes) {
        std::string expected = after_other_writer.value_or("");
        expected.resize(std::max<std::size_t>(expected.size(), 1000), '\0');
        const std::string block = replaced(numbered_bytes(1000), 501, 1, "Z");
        EXPECT_EQ(difference(file_bytes(path), replaced(expected, 1, 1000, block)), "") << what;
      } else if (after_other_writer) {
        EXPECT_EQ(difference(file_bytes(path), *after_other_writer), "") << what << ": the other writer's bytes";
      } else {
        EXPECT_FALSE(file_bytes(path)) << what << ": nothing created";
      }
      messages.clear();
    }
  }
}

// The file was replaced by a rename, or removed, while a question of the write-back waited:
// Yes wrote into the old file, already unlinked, and showed READY, so the edit was nowhere.
// The write-back looks again after every answer, and right before its first byte, and asks
// about the file it finds.
TEST_F(WriteBackTest, AFileReplacedOrRemovedWhileAQuestionWaitsIsAskedAboutAgain) {
  const std::string theirs(2500, '#');
  const auto replace = [&theirs](const std::string& path) {
    std::ofstream(path + ".new", std::ios::binary) << theirs;
    std::filesystem::rename(path + ".new", path);
  };
  const auto remove = [](const std::string& path) { std::filesystem::remove(path); };
  const std::string block = numbered_bytes(1000).insert(10, "a");
  const struct {
    const char* what;
    std::function<void(const std::string&)> meanwhile;
    bool before_the_first_byte;  // not while the question waits, but as the write starts
    const char* asked_again;
    bool yes;
    std::optional<std::string> expected;  // nullopt: the file is gone
  } cases[] = {
      {"replaced, Yes", replace, false, "has changed on disk", true, replaced(theirs, 1, 1001, block)},
      {"replaced, No", replace, false, "has changed on disk", false, theirs},
      {"removed, Yes", remove, false, "no longer exists", true, block},
      {"removed, No", remove, false, "no longer exists", false, std::nullopt},
      {"replaced as the write starts, Yes", replace, true, "has changed on disk", true,
       replaced(theirs, 1, 1001, block)},
  };
  for (const auto& c : cases) {
    const std::string path = dir.write("DATA.BIN", numbered_bytes(2500));
    load(path);
    edit(10, 0, "a");  // a longer block: the write-back asks first
    if (c.before_the_first_byte) {
      // The first sync of the press is the journal's, once every question is answered.
      backend.then([&] {
        faults.on_call = [&, done = false](const std::string& kind) mutable {
          if (kind != "fsync" || done) return;
          done = true;
          c.meanwhile(path);
        };
      });
    }
    backend.alt('s');
    if (!c.before_the_first_byte) backend.then([&] { c.meanwhile(path); });
    answer(true);
    answer(c.yes);
    backend.then([this] { faults.on_call = nullptr; });
    run_script();
    ASSERT_EQ(messages.size(), 2u) << c.what;
    EXPECT_NE(messages[0].text.find("longer than it was read"), std::string::npos) << c.what;
    EXPECT_NE(messages[1].text.find(c.asked_again), std::string::npos) << c.what << ": " << messages[1].text;
    if (c.expected) {
      EXPECT_EQ(difference(file_bytes(path), *c.expected), "") << c.what;
    } else {
      EXPECT_FALSE(file_bytes(path)) << c.what << ": nothing created";
    }
    EXPECT_EQ(window->stat->caption(), "READY") << c.what;
    messages.clear();
  }
}

TEST_F(WriteBackTest, ABlockReadAfterTheOtherWriterAsksNothing) {
  // Next and Prev read the block again from the file as it now is, so it is that file the
  // write-back expects.
  const std::string path = dir.write("DATA.BIN", numbered_bytes(2500));
  const std::string theirs(2500, '#');
  load(path);
  backend.then([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << theirs;
  });
  next(1);
  backend.alt('p');
  edit(0, 1, "Z");
  backend.alt('s');
  answer(false);
  run_script();
  EXPECT_EQ(messages, std::vector<ShownMessage>{});
  EXPECT_EQ(difference(file_bytes(path), replaced(theirs, 1, 1, "Z")), "");
}

// A write-back killed before its journal was removed, then the file written again in place
// by another program: the journal no longer fits the file, so the next load leaves the file
// as it is, removes the journal and says so.
TEST_F(WriteBackTest, AFileWrittenAgainSinceItsWriteWasCutShortIsLeftAsItIs) {
  const std::string path = dir.write("DATA.BIN", "new bytes of a write cut short");
  korvex_test::leave_journal(path, "old bytes");
  dir.write("DATA.BIN", "what another program wrote since");
  backend.alt('o').type(dos_path_of(path)).key(forms::Key::kEnter);
  close_message_if_shown();
  run_script();
  EXPECT_EQ(without_blanks(messages),
            without_blanks({{"Korvex", "A write of " + dos_path_of(path) + " was cut short when KORVEX last wrote it, "
                                       "and the file has been changed since: it is left as it is now."}}));
  EXPECT_EQ(file_bytes(path), "what another program wrote since");
  EXPECT_EQ(window->text1->text(), "what another program wrote since");
  EXPECT_EQ(korvex_test::names_in(dir.path()), std::vector<std::string>{"DATA.BIN"}) << "the journal is gone";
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
