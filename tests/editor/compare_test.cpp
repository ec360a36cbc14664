/*
 * Plays scripted key presses against the editor window and checks how it steps between the
 * differences of the open file and another one. Each test loads a file, names the second in the
 * Compare With dialog, then queues keys and checks on `backend`; `run_script` plays that queue in
 * order, so a check sees the window as the keys before it left it. Positions in the file are
 * 1-based, while offsets in the loaded block are 0-based. A 2500-byte file makes blocks starting
 * at 1, 1001 and 2001, the last one 500 bytes long.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "editor/block_at.h"
#include "tests/editor/reach_window.h"

namespace korvex {
namespace {

using forms::Key;
using korvex_test::bytes_at;
using korvex_test::dos_path_of;
using korvex_test::numbered_bytes;
using korvex_test::without_blanks;

// `bytes` with each of the 1-based positions changed to a byte it does not hold.
std::string changed_at(std::string bytes, const std::vector<std::int64_t>& positions) {
  for (const std::int64_t position : positions) {
    char& byte = bytes.at(static_cast<std::size_t>(position - 1));
    // XOR with a nonzero value changes every byte value, so a listed position differs whatever it
    // held. Listing a position twice would restore it.
    byte = static_cast<char>(byte ^ 0x55);
  }
  return bytes;
}

class CompareTest : public korvex_test::ReachTest {
 protected:
  // F6, the other file typed into the Compare With dialog, Enter.
  void compare_with(const std::string& other_path) {
    // The caption is checked before the path is typed, so that a failure to open the dialog shows
    // up here.
    backend.key(Key::kF6).then([this] { EXPECT_EQ(app.shown_forms().back()->caption(), "Compare With"); });
    backend.type(dos_path_of(other_path)).key(Key::kEnter);
  }

  // `start` and `amount` describe the loaded block and `position` is the caret's place in the
  // file: 1001, 1000, 1500 means the second block with the caret at offset 499.
  void expect_caret(std::int64_t start, std::int64_t amount, std::int64_t position, const std::string& where) {
    backend.then([this, start, amount, position, where] {
      EXPECT_EQ(shown(), expected(start, amount, position)) << where;
      // A single form means that no dialog or message was left open over the window.
      EXPECT_EQ(app.shown_forms().size(), 1u) << where;
      EXPECT_EQ(window->stat->caption(), "READY") << where;
    });
  }

  void expect_no_more(const std::string& where) {
    backend.then([this, where] {
      EXPECT_EQ(shown_message().title, "Compare") << where;
      EXPECT_EQ(shown_message().text, "No more differences") << where;
    });
    // Enter closes the message; left open, it would take the keys queued next and fail the
    // one-form check in `expect_caret`.
    backend.key(Key::kEnter);
  }

  // The block's offsets drawn as differences, from `from` for `count` cells.
  std::string marks(int from, int count) const {
    std::string shown;
    for (int offset = from; offset < from + count; ++offset) shown += window->text1->differs_at(offset) ? 'x' : '.';
    return shown;
  }
};

TEST_F(CompareTest, F7AndShiftF7StepFromDifferenceToDifferenceAcrossBlocksAndTheBlockShowsThem) {
  const std::string bytes = numbered_bytes(2500);
  load(bytes);
  // Positions 5 and 6 form one run in the first block, 1500 lies in the second block and 2400 in
  // the third, so each step after the first has to load another block.
  const std::string other = dir.write("other.bin", changed_at(bytes, {5, 6, 1500, 2400}));
  compare_with(other);
  backend.then([this] {
    // Offsets 2 to 7 are positions 3 to 8, which puts positions 5 and 6 in the third and fourth
    // cells.
    EXPECT_EQ(marks(2, 6), "..xx..") << "positions 5 and 6";
    EXPECT_EQ(window->stat->caption(), "READY");
  });
  backend.key(Key::kF7);
  expect_caret(1, 1000, 5, "the run 5-6 is one difference");
  backend.key(Key::kF7);
  expect_caret(1001, 1000, 1500, "the next block");
  // Position 1500 is offset 499 of the block that starts at 1001, the middle one of the three
  // cells.
  backend.then([this] { EXPECT_EQ(marks(498, 3), ".x.") << "the new block's marks"; });
  backend.key(Key::kF7);
  expect_caret(2001, 500, 2400, "the last");
  backend.key(Key::kF7);
  expect_no_more("after the last");
  expect_caret(2001, 500, 2400, "unchanged");
  backend.key(Key::kF7, forms::kShift);
  expect_caret(1001, 1000, 1500, "back");
  backend.key(Key::kF7, forms::kShift);
  expect_caret(1, 1000, 5, "back to the run's first byte");
  backend.key(Key::kF7, forms::kShift);
  expect_no_more("before the first");
  // The caret still stands on position 5 after the message, and position 6 belongs to the same
  // run, so the next stop is 1500.
  backend.key(Key::kF7);
  expect_caret(1001, 1000, 1500, "on again");
  backend.key(Key::kLeft, forms::kAlt);
  expect_caret(1, 1000, 5, "Alt+Left goes back to before F7");
  run_script();
}

TEST_F(CompareTest, ALengthDifferenceIsADifferenceAtTheShorterFilesEnd) {
  const std::string bytes = numbered_bytes(2500);
  load(bytes);
  // The first 2000 bytes are equal, so the only difference is the open file's tail, positions 2001
  // to 2500, which is exactly its last block.
  compare_with(dir.write("shorter.bin", bytes.substr(0, 2000)));
  backend.key(Key::kF7);
  expect_caret(2001, 500, 2001, "the first byte the other file lacks");
  backend.then([this] { EXPECT_EQ(marks(0, 500), std::string(500, 'x')) << "all of them differ"; });
  backend.key(Key::kF7);
  expect_no_more("the rest is the same difference");

  // The open file shorter: the caret goes after its last byte.
  compare_with(dir.write("longer.bin", bytes + "tail"));
  // The other file now has 2504 bytes, so the difference starts at position 2501, which the open
  // file lacks. The last block stays loaded and the caret goes to offset 500, one past its final
  // byte.
  backend.key(Key::kF7).then([this] {
    EXPECT_EQ(window->start_byte->caption(), " 2001");
    EXPECT_EQ(window->text1->selection_start(), 500) << "after the last byte";
    // With no byte at the caret, the label gives the code of the file's last byte. The cast keeps
    // codes above 127 from turning negative.
    EXPECT_EQ(window->ansi_code->caption(),
              "ANSI Code = " + std::to_string(static_cast<unsigned char>(bytes_at(path, 2500, 1)[0])));
  });
  run_script();
}

// The block's edits count as the write-back would put them in the file; reaching another
// block asks before dropping them, as Go To does.
TEST_F(CompareTest, TheBlocksEditsCountAndLoadingAnotherBlockAsksFirst) {
  const std::string bytes = numbered_bytes(2500);
  load(bytes);
  compare_with(dir.write("other.bin", changed_at(bytes, {1500})));
  backend.then([this] { EXPECT_EQ(marks(0, 6), "......"); });
  // After Insert, the typed Q replaces the byte at offset 2. The bytes after it keep their places
  // against the other file, so a single cell is marked.
  backend.then([this] { window->text1->set_focus(); }).key(Key::kInsert).key(Key::kRight).key(Key::kRight);
  backend.type("Q").then([this] {
    EXPECT_EQ(marks(0, 6), "..x...") << "the typed byte";
  });
  // The next difference forward is position 1500, outside the loaded block, so going there would
  // drop the Q.
  backend.key(Key::kF7).then([this] {
    EXPECT_EQ(shown_message().title, "Compare");
    EXPECT_EQ(without_blanks(shown_message().text), without_blanks(kDropEditsQuestion));
  });
  backend.type("n").then([this] {
    EXPECT_EQ(window->text1->text()[2], 'Q') << "No changes nothing";
    EXPECT_EQ(window->start_byte->caption(), " 1");
  });
  // This difference is in the loaded block: the caret moves back from behind the Q to offset 2
  // without a question, and the edit survives.
  backend.key(Key::kF7, forms::kShift).then([this] {
    EXPECT_EQ(window->text1->selection_start(), 2) << "the edit is a difference";
    EXPECT_EQ(window->text1->text()[2], 'Q');
  });
  backend.key(Key::kF7).type("y");
  expect_caret(1001, 1000, 1500, "Yes loads the block");
  run_script();
}

TEST_F(CompareTest, TypingPastTheBytesReadForTheMarksReadsMoreOfTheOtherFile) {
  const std::string bytes = numbered_bytes(2500);
  load(bytes);
  compare_with(dir.write("same.bin", bytes));
  backend.then([this] {
    window->text1->set_focus();
    // Offset 1000 is the end of the first block, so what is typed next lengthens the text and
    // leaves its first 1000 bytes equal to the other file's.
    window->text1->set_selection_start(1000);
  });
  backend.type(std::string(1100, '~')).then([this] {
    EXPECT_EQ(window->text1->text().size(), 2100u);
    EXPECT_EQ(marks(995, 10), ".....xxxxx") << "the typed bytes differ";
    // Offsets 1995 to 2004 straddle the 2000-byte limit. The other file has 2500 bytes, so it
    // still has bytes to set against the typed ones there.
    EXPECT_EQ(marks(1995, 10), "xxxxxxxxxx") << "also past the 2000 bytes read at the load";
  });
  run_script();
}

TEST_F(CompareTest, CancelEndsComparingAndAMissingOtherFileIsSaidNotMade) {
  const std::string bytes = numbered_bytes(1500);
  load(bytes);
  const std::string other = dir.write("other.bin", changed_at(bytes, {3}));
  compare_with(other);
  backend.then([this] { EXPECT_EQ(marks(0, 4), "..x."); });
  // A load that fails puts the block back with its marks: a directory in the file's place.
  backend.then([this] {
    // The file is moved aside, not deleted, because the same bytes must come back for the later
    // steps.
    ASSERT_EQ(::rename(path.c_str(), (path + ".away").c_str()), 0);
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  });
  backend.alt('N').then([this] { EXPECT_EQ(shown_message().text, "Path/File access error"); });
  backend.key(Key::kEnter).then([this] {
    // The directory has to go first: a file cannot be renamed over a directory.
    ASSERT_EQ(::rmdir(path.c_str()), 0);
    ASSERT_EQ(::rename((path + ".away").c_str(), path.c_str()), 0);
    EXPECT_EQ(window->start_byte->caption(), " 1");
    EXPECT_EQ(marks(0, 4), "..x.");
  });
  backend.key(Key::kF6).key(Key::kEscape).then([this] {
    // Escape in the dialog drops the earlier choice as well, and the marks drawn from it
    // disappear.
    EXPECT_FALSE(window->compare_record.has_value());
    EXPECT_EQ(marks(0, 4), "....");
  });
  // F7 with nothing to compare with asks for the file.
  backend.key(Key::kF7).then([this] { EXPECT_EQ(app.shown_forms().back()->caption(), "Compare With"); });
  // Naming the file completes the step that F7 began: the caret reaches position 3 without a
  // second F7.
  backend.type(dos_path_of(other)).key(Key::kEnter);
  expect_caret(1, 1000, 3, "chosen and reached");
  // The other file is removed after it was chosen, so the failure comes from the step itself and
  // not from the dialog.
  backend.then([other] { ASSERT_EQ(::unlink(other.c_str()), 0); }).key(Key::kF7).then([this] {
    EXPECT_EQ(shown_message().title, "Korvex");
    EXPECT_EQ(shown_message().text, "File not found");
  });
  backend.key(Key::kEnter);
  expect_caret(1, 1000, 3, "unchanged");
  run_script();
  EXPECT_FALSE(korvex_test::file_exists(other)) << "the other file is only read";
}

// Reads slowed down so that the walk lasts past the half second after which it shows its
// progress and takes Esc.
TEST_F(CompareTest, ALongCompareShowsItsProgressAndEscStopsItLeavingAllAsItWas) {
  const std::string bytes = numbered_bytes(16 << 20);
  load(bytes);
  // The only difference is ten bytes before the end of 16 MiB, so a walk from the start has nearly
  // the whole file to get through before it could finish.
  compare_with(dir.write("other.bin", changed_at(bytes, {(16 << 20) - 10})));
  std::string progress_seen;
  korvex_test::Shown before;
  backend.then([this, &progress_seen, &before] {
    window->text1->set_focus();
    window->text1->set_selection_start(7);
    before = shown();
    // The hook runs inside the window's own file calls, which lets it see the caption while the
    // walk is still busy. At 2 ms a read, 250 reads already fill the half second.
    faults.on_call = [this, &progress_seen](const std::string& kind) {
      if (kind == "pread") std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (window->stat->caption().rfind("COMPARING", 0) == 0) progress_seen = window->stat->caption();
    };
  });
  // Esc is queued right behind F7, so it is waiting when the walk begins to take keys.
  backend.key(Key::kF7).key(Key::kEscape).then([this, &before] {
    // The hook holds a reference to a local of this test and slows each read, so it is taken off
    // as soon as the walk is over.
    faults.on_call = nullptr;
    EXPECT_EQ(shown(), before) << "the caret where it was";
    EXPECT_EQ(window->stat->caption(), "READY");
    EXPECT_EQ(app.shown_forms().size(), 1u) << "no message";
  });
  run_script();
  // The string stays empty if the caption was never seen during a read, and then this fails.
  EXPECT_EQ(progress_seen.substr(0, 10), "COMPARING ");
}

TEST_F(CompareTest, WithNoFileOpenF6AndF7SaySo) {
  for (const forms::Event& key : {forms::Event::key_press(Key::kF6), forms::Event::key_press(Key::kF7)}) {
    // No `load` came before, so both keys must answer with the message instead of the dialog.
    backend.push(key).then([this] {
      EXPECT_EQ(shown_message().title, "Compare");
      EXPECT_EQ(without_blanks(shown_message().text),
                without_blanks("Open a file first: Compare holds the open file against another"));
    });
    backend.key(Key::kEnter);
  }
  run_script();
}

}  // namespace
}  // namespace korvex
