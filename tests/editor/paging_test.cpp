#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "editor/full_file_name.h"
#include "editor/korvex_form.h"
#include "editor/window_errors.h"
#include "forms/core/text.h"
#include "startup/command_line_load.h"
#include "tests/editor/main_window_fixture.h"
#include "tests/support/dos_name.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_state.h"

namespace korvex {
namespace {

using forms::Key;
using korvex_test::bytes_at;
using korvex_test::dos_path_of;
using korvex_test::numbered_bytes;
using korvex_test::WindowState;

// The figures of one block as the window shows them.
struct Block {
  std::string start, amount, end;
  bool operator==(const Block&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Block& b) {
  return out << "{start '" << b.start << "', amount '" << b.amount << "', end '" << b.end << "'}";
}

// One press of Next ('N') or Prev ('P'), what the window shows afterwards, and whether the
// press was refused with a beep.
struct Step {
  char button;
  Block shown;
  bool beeps = false;
};

class PagingTest : public korvex_test::MainWindowTest {
 protected:
  Block block() const {
    return {window->start_byte->caption(), window->amount->caption(), window->end_byte->caption()};
  }

  // Everything a handler may change, to see that a failed one changed nothing.
  WindowState state() const { return korvex_test::window_state(*window); }

  std::string make_file(const std::string& name, std::size_t size) { return dir.write(name, numbered_bytes(size)); }

  // The first block loaded the way start-up does it, which fills the window as Open File does.
  void load(const std::string& path) { command_line_load(app, command_tail_of(dos_path_of(path))); }

  // Scripts a press of Next or Prev and checks the figures, the block against the file on
  // disk as it is then, the inspector, the focus and the beeps.
  void press_and_check(const std::string& path, const Step& step, const std::string& where) {
    const int beeps_before = expected_beeps_;
    expected_beeps_ += step.beeps ? 1 : 0;
    backend.alt(step.button).then([this, path, step, where, beeps = expected_beeps_, beeps_before] {
      const Block shown = block();
      EXPECT_EQ(shown, step.shown) << where;
      EXPECT_EQ(backend.beeps(), beeps) << where;
      EXPECT_EQ(window->stat->caption(), "READY") << where;
      const auto start = static_cast<std::int64_t>(forms::text_to_number(shown.start));
      const auto amount = static_cast<std::int64_t>(forms::text_to_number(shown.amount));
      const std::string expected = bytes_at(path, start, amount);
      if (beeps == beeps_before) {
        EXPECT_TRUE(window->text1->text() == expected) << where << ": the block holds other bytes";
        EXPECT_EQ(window->byte_in_mem->caption(), forms::decimal_text(amount)) << where;
        EXPECT_EQ(window->focused(), window->text1) << where;
      }
      if (!expected.empty()) {
        EXPECT_EQ(window->ansi_code->caption(), "ANSI Code = " + std::to_string(static_cast<unsigned char>(expected[0])))
            << where;
      }
    });
  }

  void press_all(const std::string& path, const std::vector<Step>& steps, const std::string& what) {
    expected_beeps_ = backend.beeps();
    for (std::size_t i = 0; i < steps.size(); ++i) press_and_check(path, steps[i], what + ", step " + std::to_string(i + 1));
  }

  korvex_test::TempDir dir;
  int expected_beeps_ = 0;
};

TEST_F(PagingTest, NextAndPrevWalkThroughFilesInBlocksOfAThousand) {
  struct Walk {
    std::size_t size;
    Block loaded;
    std::vector<Step> steps;
  };
  const Walk walks[] = {
      {2500,
       {" 1", " 1000", " 1000"},
       {{'N', {" 1001", " 1000", " 2000"}},
        {'N', {" 2001", " 500", " 2500"}},
        {'N', {" 2001", " 500", " 2500"}, true},
        {'P', {" 1001", " 1000", " 2000"}},
        {'P', {" 1", " 1000", " 1000"}},
        {'P', {" 1", " 1000", " 1000"}, true}}},
      {2000, {" 1", " 1000", " 1000"}, {{'N', {" 1001", " 1000", " 2000"}}, {'N', {" 1001", " 1000", " 2000"}, true}}},
      {1, {" 1", " 1", " 1"}, {{'N', {" 1", " 1", " 1"}, true}, {'P', {" 1", " 1", " 1"}, true}}},
      {3500,
       {" 1", " 1000", " 1000"},
       {{'N', {" 1001", " 1000", " 2000"}},
        {'N', {" 2001", " 1000", " 3000"}},
        {'N', {" 3001", " 500", " 3500"}},
        {'P', {" 2001", " 1000", " 3000"}}}},
  };
  for (const Walk& walk : walks) {
    const std::string what = std::to_string(walk.size) + " bytes";
    const std::string path = make_file("walk" + std::to_string(walk.size) + ".bin", walk.size);
    load(path);
    EXPECT_EQ(block(), walk.loaded) << what;
    EXPECT_EQ(window->file_size->caption(), forms::decimal_text(static_cast<std::int64_t>(walk.size))) << what;
    press_all(path, walk.steps, what);
    run_script();
  }
}

// On a slow disk the user sees "PLEASE WAIT" while the block is read: the status is on the
// screen whenever a read of the file waits.
TEST_F(PagingTest, PleaseWaitIsOnTheScreenWhileTheBlockIsRead) {
  const std::string path = make_file("slow.bin", 3500);
  load(path);
  int reads = 0;
  faults.on_call = [this, &reads](const std::string& kind) {
    if (kind != "pread") return;
    ++reads;
    EXPECT_NE(backend.frame_text().find("PLEASE WAIT"), std::string::npos) << "read " << reads;
  };
  for (const char button : {'N', 'N', 'P'}) backend.alt(button);
  backend.then([this] {
    faults.on_call = nullptr;
    EXPECT_NE(backend.frame_text().find("READY"), std::string::npos);
    EXPECT_EQ(backend.frame_text().find("PLEASE WAIT"), std::string::npos);
  });
  run_script();
  EXPECT_GE(reads, 3);
}

TEST_F(PagingTest, NextWithNothingLoadedOnlyBeeps) {
  const WindowState before = state();
  backend.alt('N').then([this, before] {
    EXPECT_EQ(backend.beeps(), 1);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(app.shown_forms().size(), 1u);
  });
  run_script();
}

TEST_F(PagingTest, EditsAreDroppedAndEachBlockIsReadFromTheDiskAgain) {
  const std::string path = make_file("edit.bin", 2500);
  load(path);
  backend.then([this] { window->text1->set_focus(); }).type("typed in");
  // The file changes on disk while block 1 is shown: Next and Prev read what is there now.
  backend.then([this, path] {
    EXPECT_EQ(window->text1->text().substr(0, 8), "typed in");
    std::string changed = numbered_bytes(2500);
    changed.replace(0, 4, "NEW1").replace(1000, 4, "NEW2");
    dir.write("edit.bin", changed);
  });
  press_all(path, {{'N', {" 1001", " 1000", " 2000"}}, {'P', {" 1", " 1000", " 1000"}}}, "edited");
  backend.then([this] { EXPECT_EQ(window->text1->text().substr(0, 4), "NEW1"); });
  run_script();
}

TEST_F(PagingTest, FileShrinkingOrVanishingBetweenLoads) {
  // Next and Prev go by the size recorded at the load; what is no longer there reads as an
  // empty block with the empty readings, and no error.
  const std::string shrinking = make_file("shrink.bin", 2500);
  load(shrinking);
  backend.then([shrinking] { std::filesystem::resize_file(shrinking, 1500); });
  press_all(shrinking,
       {{'N', {" 1001", " 500", " 1500"}}, {'N', {" 1501", " 0", " 1500"}}, {'P', {" 501", " 1000", " 1500"}}},
       "shrunk to 1500");
  run_script();
  EXPECT_EQ(window->file_size->caption(), " 2500");

  // Upper case, the name under which the open creates the file again.
  const std::string vanishing = make_file("VANISH.BIN", 2500);
  load(vanishing);
  backend.then([vanishing] { std::filesystem::remove(vanishing); });
  press_all(vanishing, {{'N', {" 1001", " 0", " 1000"}}}, "deleted");
  backend.then([this] {
    EXPECT_EQ(window->ansi_code->caption(), "");
    EXPECT_EQ(window->key_display->caption(), "");
    EXPECT_EQ(window->byte_in_mem->caption(), " 0");
    EXPECT_EQ(app.shown_forms().size(), 1u) << "no message box";
  });
  run_script();
  // The binary open creates a missing file, empty.
  EXPECT_EQ(std::filesystem::file_size(vanishing), 0u);
}

TEST_F(PagingTest, NextAndPrevOpenTheLoadedHostFileToReadWithoutLookingItsNameUp) {
  // The upper-case name matches no host name exactly, so looking it up lists every
  // directory on the way from the root; the load already found the host file.
  const std::string path = make_file("page.bin", 2500);
  load(path);
  backend.then([this] { faults.reset(); }).alt('n').alt('p');
  backend.then([this] {
    EXPECT_EQ(block(), (Block{" 1", " 1000", " 1000"}));
    EXPECT_EQ(std::count(faults.calls().begin(), faults.calls().end(), "list_directory"), 0)
        << "the name was looked up again";
    EXPECT_EQ(std::count(faults.calls().begin(), faults.calls().end(), "open"), 0) << "a path was walked";
    EXPECT_EQ(std::count(faults.calls().begin(), faults.calls().end(), "openat"), 2)
        << "one open in the held directory each";
    for (const int flags : faults.open_flags()) EXPECT_EQ(flags & O_ACCMODE, O_RDONLY) << "opened only to read";
  });
  run_script();
}

TEST_F(PagingTest, ADeletedFileComesBackUnderTheHostNameTheLoadFound) {
  // del.bin, loaded as C:\...\DEL.BIN, was deleted; Next created DEL.BIN beside where it
  // had been, a file the user never named. The open creates it again as del.bin.
  struct Case {
    const char* what;
    std::function<void()> press;
  };
  const Case cases[] = {
      {"Next", [this] { backend.alt('n'); }},
      {"Prev", [this] { backend.alt('n').then([this] { std::filesystem::remove(dir.file("del.bin")); }).alt('p'); }},
  };
  for (const Case& c : cases) {
    const std::string path = make_file("del.bin", 2500);
    load(path);
    backend.then([path] { std::filesystem::remove(path); });
    c.press();
    run_script();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"del.bin"}) << c.what;
    std::filesystem::remove(path);
  }
}

TEST_F(PagingTest, SparseFilePastFourGibibytesPagesWithSixtyFourBitPositions) {
  constexpr std::int64_t k4GiB = std::int64_t{1} << 32;
  constexpr std::int64_t kSize = k4GiB + 1500;
  const std::string path = dir.file("big.bin");
  {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, kSize), 0);
    const std::string tail = numbered_bytes(1796);  // positions 4294967001 to the end
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), k4GiB - 296), static_cast<ssize_t>(tail.size()));
    ::close(fd);
  }
  load(path);
  EXPECT_EQ(window->file_size->caption(), " 4294968796");
  // As if Next had been pressed until the block before 2^32 + 1 - 1000 was shown.
  window->start_byte->set_caption(" 4294966001");
  window->end_byte->set_caption(" 4294967000");
  press_all(path,
       {{'N', {" 4294967001", " 1000", " 4294968000"}},
        {'N', {" 4294968001", " 796", " 4294968796"}},
        {'N', {" 4294968001", " 796", " 4294968796"}, true},
        {'P', {" 4294967001", " 1000", " 4294968000"}},
        {'P', {" 4294966001", " 1000", " 4294967000"}}},
      "past 4 GiB");
  run_script();
}

TEST_F(PagingTest, AnErrorIsShownTitledKorvexAndLeavesTheWindowAsItWas) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    char button;
    const char* message;
  };
  const Case cases[] = {
      {"Prev with nothing loaded", [] {}, 'P', "Bad file name"},
      {"Next on a file that has become a directory",
       [this] {
         const std::string path = make_file("gone.bin", 2500);
         load(path);
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       },
       'N', "Path/File access error"},
  };
  for (const Case& c : cases) {
    c.prepare();
    window->text1->set_text("kept text");
    window->text1->set_selection_start(3);
    const WindowState before = state();
    Message message;
    backend.alt(c.button).then([this, &message] { message = shown_message(); }).key(Key::kEnter);
    backend.then([this, before, &c] {
      EXPECT_EQ(state(), before) << c.what;
      EXPECT_EQ(window->text1->selection_start(), 3) << c.what;
      EXPECT_EQ(app.shown_forms().size(), 1u) << c.what;
      EXPECT_TRUE(window->visible()) << c.what;
      EXPECT_FALSE(app.files().is_open(2)) << c.what;
    });
    run_script();
    EXPECT_EQ(message.title, "Korvex") << c.what;
    EXPECT_EQ(message.text, c.message) << c.what;
    EXPECT_EQ(backend.beeps(), 0) << c.what;
  }
}

// The host's allocation failure is the run time's "Out of memory": without this it ended
// the program, and the edits with it.
TEST_F(PagingTest, AnAllocationFailureInAHandlerIsReportedAsOutOfMemory) {
  window->text1->set_text("kept text");
  Message message;
  backend.then([this] { korvex::run_window_handler(*window, [] { throw std::bad_alloc(); }); });
  backend.then([this, &message] { message = shown_message(); }).key(Key::kEnter);
  run_script();
  EXPECT_EQ(message.title, "Korvex");
  EXPECT_EQ(message.text, "Out of memory");
  EXPECT_EQ(window->text1->text(), "kept text");
  EXPECT_EQ(window->stat->caption(), "READY");
}

TEST_F(PagingTest, AReadFailingMidBlockPutsTheOldBlockBack) {
  // The block 4001-5000 spans two reads of the file; the second one fails after 96 bytes of
  // the new block are in text1. The old block and figures must come back, the file closed.
  const std::string path = make_file("fail.bin", 6000);
  load(path);
  press_all(path, {{'N', {" 1001", " 1000", " 2000"}}, {'N', {" 2001", " 1000", " 3000"}}, {'N', {" 3001", " 1000", " 4000"}}},
       "to 3001");
  std::size_t second_read = 0;
  backend.then([this] { faults.reset(); });
  press_all(path, {{'N', {" 4001", " 1000", " 5000"}}, {'P', {" 3001", " 1000", " 4000"}}}, "probe");
  backend.then([this, &second_read] {
    int reads = 0;
    for (std::size_t i = 0; i < faults.calls().size() && reads < 2; ++i) {
      if (faults.calls()[i] == "pread" && ++reads == 2) second_read = i;
    }
    ASSERT_EQ(reads, 2);
    faults.reset();
    faults.fail_call(second_read, EIO);
  });
  WindowState before;
  Message message;
  backend.then([this, &before] { before = state(); });
  backend.alt('N').then([this, &message] {
    message = shown_message();
    EXPECT_EQ(window->text1->text().size(), 1000u) << "the old block is back while the message shows";
  });
  backend.key(Key::kEnter).then([this, &before, path] {
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(window->text1->text() == bytes_at(path, 3001, 1000));
    EXPECT_FALSE(app.files().is_open(2));
  });
  run_script();
  EXPECT_TRUE(faults.fault_hit());
  EXPECT_EQ(message.title, "Korvex");
  EXPECT_EQ(message.text, "Device I/O error");
}

TEST(FullFileNameTest, JoinsWithOneBackslash) {
  EXPECT_EQ(full_file_name("C:\\DATA", "A.BIN"), "C:\\DATA\\A.BIN");
  EXPECT_EQ(full_file_name("C:\\", "A.BIN"), "C:\\A.BIN");
}

// Open File through the File Open dialog: the name is typed into the dialog's file-name box
// and Enter presses its OK button.
class OpenFileTest : public PagingTest {
 protected:
  void open_file(const std::string& path) {
    backend.alt('O').type(dos_path_of(path)).key(Key::kEnter);
  }
};

TEST_F(OpenFileTest, LoadsTheFirstBlockWithItsFigures) {
  const std::string path = make_file("open.bin", 2500);
  window->text1->set_text("old");
  open_file(path);
  backend.then([this, path] {
    EXPECT_EQ(window->hold_filename->caption(), dos_path_of(path));
    EXPECT_EQ(window->file_size->caption(), " 2500");
    EXPECT_EQ(block(), (Block{" 1", " 1000", " 1000"}));
    EXPECT_TRUE(window->text1->text() == bytes_at(path, 1, 1000));
    EXPECT_EQ(window->byte_in_mem->caption(), " 1000");
    EXPECT_EQ(window->ansi_code->caption(), "ANSI Code = 1");
    EXPECT_EQ(window->focused(), window->text1);
    EXPECT_EQ(window->stat->caption(), "READY");
  });
  press_all(path, {{'N', {" 1001", " 1000", " 2000"}}}, "after Open File");
  run_script();
}

TEST_F(OpenFileTest, AnEmptyFileIsAnOrdinaryLoadWithTheEmptyReadings) {
  const std::string path = dir.write("empty.bin", "");
  window->ansi_code->set_caption("ANSI Code = 65");
  open_file(path);
  backend.then([this] {
    EXPECT_EQ(window->file_size->caption(), " 0");
    EXPECT_EQ(block(), (Block{" 1", " 0", " 0"}));
    EXPECT_EQ(window->ansi_code->caption(), "");
    EXPECT_EQ(window->byte_in_mem->caption(), " 0");
    EXPECT_EQ(app.shown_forms().size(), 1u) << "no message box";
    EXPECT_EQ(window->stat->caption(), "READY");
  });
  run_script();
}

TEST_F(OpenFileTest, AFailedLoadKeepsTheFileShownBefore) {
  // A file that opens write-only cannot be read: the name of the new file must not end up
  // beside the figures of the old one.
  const std::string old_path = make_file("old.bin", 1500);
  const std::string new_path = make_file("new.bin", 10);
  load(old_path);
  const WindowState before = state();
  Message message;
  backend.then([this] { faults.refuse_reading(EACCES); });
  open_file(new_path);
  backend.then([this, &message] { message = shown_message(); }).key(Key::kEnter);
  backend.then([this, before] { EXPECT_EQ(state(), before); });
  run_script();
  EXPECT_EQ(message.title, "Korvex");
  EXPECT_EQ(message.text, "Path/File access error");
}

// Runs with or without the dialog: Esc cancels it, and without one it does nothing.
TEST_F(PagingTest, CancelledOpenFileChangesNothing) {
  const std::string path = make_file("shown.bin", 1500);
  load(path);
  const WindowState before = state();
  backend.alt('O').key(Key::kEscape).then([this, before] {
    EXPECT_EQ(state(), before);
    EXPECT_EQ(backend.beeps(), 0);
  });
  run_script();
}

}  // namespace
}  // namespace korvex
