/*
 * Saves the block in memory under another name and checks that the target holds the block plus a
 * line end, while the window and the loaded file stay as they were. Each test queues its keys and
 * checks, and run_script() plays them in order. The window's state is taken in one queued step and
 * compared in a later one, so it is captured by reference and must outlive run_script().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/editor/write_window.h"
#include "tests/support/temp_dir.h"

namespace korvex {
namespace {

using korvex_test::difference;
using korvex_test::dos_path_of;
using korvex_test::file_bytes;
using korvex_test::names_in;
using korvex_test::numbered_bytes;
using korvex_test::ShownMessage;
using korvex_test::WindowState;

// The name is typed into the File Save dialog's file-name box and Enter presses its OK button.
class SaveAsFileTest : public korvex_test::WriteWindowTest {
 protected:
  korvex_test::TempDir dir;
};

TEST_F(SaveAsFileTest, WritesTheBlockAndALineEndAndChangesNothingInTheWindow) {
  struct Case {
    const char* what;
    std::optional<std::string> old_target;  // nullopt: a new file
    bool clear;                             // Clear before saving
    std::string expected;
  };
  const std::string block = numbered_bytes(1000);
  const Case cases[] = {
      {"a block of 1000 as a new file", std::nullopt, false, block + "\r\n"},
      {"a cleared block", std::nullopt, true, "\r\n"},
      {"onto an existing, longer file", numbered_bytes(5000).replace(0, 3, "OLD"), false, block + "\r\n"},
  };
  for (const Case& c : cases) {
    // A new directory for each case keeps the exact list of names below free of the files of the
    // case before.
    korvex_test::TempDir temp;
    const std::string source = temp.write("DATA.BIN", numbered_bytes(2500));
    const std::string target = temp.file("SAVED.TXT");
    if (c.old_target) temp.write("SAVED.TXT", *c.old_target);
    load(source);
    if (c.clear) backend.alt('c');
    WindowState before;
    backend.then([this, &before] { before = state(); });
    save_as(dos_path_of(target));
    backend.then([this, &before, &c] { EXPECT_EQ(state(), before) << c.what; });
    run_script();
    // The notice shows the full name and has no title of its own.
    EXPECT_EQ(messages, (std::vector<ShownMessage>{{"", dos_path_of(target)}})) << c.what;
    EXPECT_EQ(difference(file_bytes(target), c.expected), "") << c.what;
    EXPECT_EQ(difference(file_bytes(source), numbered_bytes(2500)), "") << c.what << ": the loaded file";
    EXPECT_EQ(names_in(temp.path()), (std::vector<std::string>{"DATA.BIN", "SAVED.TXT"})) << c.what;
    messages.clear();
  }
}

TEST_F(SaveAsFileTest, ADirectoryGoneWhileTheNoticeShowsIsReported) {
  const std::string source = dir.write("DATA.BIN", numbered_bytes(1500));
  const std::string gone = dir.make_directory("GONE");
  load(source);
  WindowState before;
  backend.then([this, &before] { before = state(); });
  // std::filesystem::remove deletes a directory only while it is empty, so this step also relies
  // on nothing having been created in GONE by the time the notice shows.
  save_as(dos_path_of(gone + "/NEW.TXT"), [gone] { std::filesystem::remove(gone); });
  backend.then([this, &before] { EXPECT_EQ(state(), before); });
  run_script();
  EXPECT_EQ(messages, (std::vector<ShownMessage>{{"", dos_path_of(gone + "/NEW.TXT")}, {"Korvex", "Path not found"}}));
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"DATA.BIN"});
}

TEST_F(SaveAsFileTest, CancelledChangesNothing) {
  const std::string source = dir.write("DATA.BIN", numbered_bytes(1500));
  load(source);
  WindowState before;
  // The call record is reset after the load, so the count at the end covers only what follows
  // Alt+V.
  backend.then([this, &before] {
    before = state();
    faults.reset();
  });
  backend.alt('v').key(forms::Key::kEscape);
  backend.then([this, &before] {
    EXPECT_EQ(state(), before);
    EXPECT_EQ(app.shown_forms().size(), 1u) << "no message box";
  });
  run_script();
  EXPECT_EQ(std::count(faults.calls().begin(), faults.calls().end(), "rename"), 0);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"DATA.BIN"});
}

}  // namespace
}  // namespace korvex
