/*
 * Checks that a window with read_only set does not write the file it holds: Save, and Save as File
 * onto that file, end in a refusal box, while a new file can still be written. A test loads a
 * file, queues keys and lambdas on backend, and run_script plays them in that order. The proof
 * then comes from three places: the boxes collected in messages, the bytes and names left on disk,
 * and the open flags recorded in faults.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "forms/controls/label.h"
#include "forms/core/errors.h"
#include "forms/dos/file_place.h"
#include "tests/editor/write_window.h"
#include "tests/support/temp_dir.h"

namespace korvex {
namespace {

using forms::Key;
using korvex_test::difference;
using korvex_test::dos_path_of;
using korvex_test::file_bytes;
using korvex_test::names_in;
using korvex_test::numbered_bytes;
using korvex_test::ShownMessage;
using korvex_test::without_blanks;

// The window of a run started with --read-only.
class ReadOnlyTest : public korvex_test::WriteWindowTest {
 protected:
  // Set before the test body runs, so the first load already sees it.
  ReadOnlyTest() { window->read_only = true; }

  // "" when every open since the last reset was for reading alone and created nothing.
  std::string write_mode_opens() const {
    std::string found;
    for (const int flags : faults.open_flags()) {
      // O_RDONLY is 0 on Linux and has no bit to test, so the access bits are masked out and
      // compared. O_CREAT is tested apart because O_RDONLY | O_CREAT can make an empty file
      // without writing a byte. The offending flags form the result, so a failure prints them: a
      // plain O_WRONLY gives "1 ".
      if ((flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT) != 0) found += std::to_string(flags) + " ";
    }
    return found;
  }

  // The refusal of a write as the box shows it (its rows joined, so without blanks).
  static ShownMessage refusal(const std::string& path) {
    return {"Korvex", without_blanks(dos_path_of(path) + " is open read-only: nothing was written.")};
  }

  std::vector<ShownMessage> messages_without_blanks() const {
    // Works on a copy, so messages keeps each text as the box broke it into rows.
    std::vector<ShownMessage> shown = messages;
    for (ShownMessage& message : shown) message.text = without_blanks(message.text);
    return shown;
  }

  korvex_test::TempDir dir;
};

TEST_F(ReadOnlyTest, SaveRefusesAndEveryOpenIsForReadingAlone) {
  const std::string path = dir.write("DATA.BIN", numbered_bytes(2500));
  load(path);
  next(2);
  backend.alt('p');
  // One character becomes three, so the block of file positions 1001 to 2000 grows from 1000 to
  // 1002 characters in the window.
  edit(10, 1, "xyz");
  press('s');
  backend.then([this] {
    EXPECT_EQ(window->text1->text().substr(10, 3), "xyz") << "the edits stay in the block";
    EXPECT_EQ(window->stat->caption(), "READY");
  });
  // Ctrl+End puts the caret at offset 1002 of the block that starts at position 1001, and 1001 +
  // 1002 = 2003 = 0x7D3. The edit made the block longer than its 1000 file bytes, which is why the
  // position lies beyond 2000.
  backend.then([this] { window->text1->set_focus(); }).key(Key::kEnd, forms::kCtrl).key(Key::kF4).then([this] {
    ASSERT_EQ(app.shown_forms().back()->name(), "ValuesBox");
    EXPECT_EQ(app.shown_forms().back()->get<forms::Label>("Position").caption(), "2003 = 0x7D3") << "past the block";
  });
  backend.key(Key::kEscape);
  run_script();
  EXPECT_EQ(messages_without_blanks(), std::vector<ShownMessage>{refusal(path)});
  EXPECT_EQ(difference(file_bytes(path), numbered_bytes(2500)), "");
  // The lower bound also keeps the next check from passing merely because no open was recorded.
  EXPECT_GE(faults.open_flags().size(), 5u) << "the load, Next twice, Prev and the values box";
  EXPECT_EQ(write_mode_opens(), "");
}

TEST_F(ReadOnlyTest, AMissingFileIsNotCreated) {
  const std::string path = dir.file("GONE.BIN");
  // This load runs at once, outside the script, so its error reaches the test as an exception and
  // not as a message box.
  try {
    load(path);
    ADD_FAILURE() << "a missing file loaded";
  } catch (const forms::RuntimeError& error) {
    EXPECT_EQ(error.number(), forms::kFileNotFound);
  }
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{});

  // A file deleted after its load is not made again by Next.
  const std::string deleted = dir.write("DEL.BIN", numbered_bytes(1500));
  load(deleted);
  // Queued ahead of the 'n', so the file vanishes after the load but before bytes 1001 to 1500 are
  // read. The error now arises inside the script and shows as a box.
  backend.then([&deleted] { ASSERT_EQ(::unlink(deleted.c_str()), 0); });
  press('n');
  run_script();
  EXPECT_EQ(messages, (std::vector<ShownMessage>{{"Korvex", "File not found"}}));
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{});
  EXPECT_EQ(write_mode_opens(), "");
}

TEST_F(ReadOnlyTest, SaveAsFileWritesANewFileButNeverTheFileOpen) {
  const std::string path = dir.write("DATA.BIN", numbered_bytes(1500));
  // A hard link is the same file under a second name, so comparing paths alone would not recognise
  // it as the file open.
  const std::string link = dir.path() + "/LINK.BIN";
  ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
  load(path);
  save_as(dos_path_of(dir.file("NEW.TXT")));
  save_as(dos_path_of(path));
  save_as(dos_path_of(link));
  run_script();
  // In the order of the three saves: the notice for the new file, then two refusals. The one for
  // the link names the path that was loaded, not LINK.BIN.
  EXPECT_EQ(messages_without_blanks(),
            (std::vector<ShownMessage>{{"", dos_path_of(dir.file("NEW.TXT"))}, refusal(path), refusal(path)}));
  EXPECT_EQ(difference(file_bytes(dir.file("NEW.TXT")), numbered_bytes(1000) + "\r\n"), "");
  EXPECT_EQ(difference(file_bytes(path), numbered_bytes(1500)), "");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"DATA.BIN", "LINK.BIN", "NEW.TXT"}));
}

TEST_F(ReadOnlyTest, AFileChosenWithOpenFileIsReadOnlyToo) {
  const std::string first = dir.write("FIRST.BIN", numbered_bytes(1500));
  const std::string second = dir.write("SECOND.BIN", numbered_bytes(2500));
  load(first);
  backend.alt('o').type(dos_path_of(second)).key(Key::kEnter);
  backend.then([this] { EXPECT_EQ(window->file_size->caption(), " 2500"); });
  edit(0, 0, "abc");
  backend.then([this] {
    // Has to come before the reset, which drops the flags of both loads; from then on the list
    // holds only what Save opens.
    EXPECT_EQ(write_mode_opens(), "");
    faults.reset();
  });
  press('s');
  run_script();
  EXPECT_EQ(messages_without_blanks(), std::vector<ShownMessage>{refusal(second)});
  EXPECT_EQ(difference(file_bytes(second), numbered_bytes(2500)), "");
  EXPECT_TRUE(faults.open_flags().empty()) << "Save opens nothing";
}

// A journal left by a write that was killed would put the file back, which writes it: a
// read-only run leaves file and journal alone and says so; the next ordinary load puts it back.
TEST_F(ReadOnlyTest, AnInterruptedWriteIsNotPutBackButSaidToWait) {
  const std::string path = dir.write("DATA.BIN", "new bytes of a write cut short");
  korvex_test::leave_journal(path, "old bytes");
  // Taken before the file is opened, so the later comparison covers the journal without spelling
  // out its name.
  const std::vector<std::string> names = names_in(dir.path());
  ASSERT_EQ(names.size(), 2u) << "the file and its journal";
  backend.alt('o').type(dos_path_of(path)).key(Key::kEnter);
  close_message_if_shown();
  run_script();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(without_blanks(messages.front().text),
            without_blanks("A write of " + dos_path_of(path) + " was cut short when KORVEX last wrote it. The file is "
                           "shown as that write left it: a run without --read-only puts it back as it was before."));
  EXPECT_EQ(window->text1->text(), "new bytes of a write cut short");
  EXPECT_EQ(file_bytes(path), "new bytes of a write cut short");
  EXPECT_EQ(names_in(dir.path()), names) << "the journal stays";
  EXPECT_EQ(write_mode_opens(), "");

  // Same window, file and journal, with only the flag changed: opening the file now restores "old
  // bytes" and removes the journal.
  window->read_only = false;
  messages.clear();
  backend.alt('o').type(dos_path_of(path)).key(Key::kEnter);
  close_message_if_shown();
  run_script();
  EXPECT_EQ(file_bytes(path), "old bytes");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"DATA.BIN"});
}

}  // namespace
}  // namespace korvex
