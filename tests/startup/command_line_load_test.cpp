/*
 * Runs start-up with a command line and checks the window it fills or the error it prints.
 * run_mainline queues its steps on the headless backend before calling MAINLINE, because those
 * steps run while MAINLINE holds control. A queued callback copies the captions while the window
 * is up, and the printed text is taken from a pipe after the return. The files are real ones in a
 * temporary directory, so the tests also check what start-up leaves on disk.
 */
#include "startup/command_line_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/korvex_form.h"
#include "forms/controls/app.h"
#include "forms/terminal/console.h"
#include "forms/terminal/headless_backend.h"
#include "forms/core/text.h"
#include "startup/mainline.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace korvex {
namespace {

constexpr const char* kErrorLine = "ERROR  - BAD INPUT FILE NAME";

// A console on pipes: Enter is already typed for the title prompt, and what the program
// printed is read back once it has finished.
class PipeConsole {
 public:
  PipeConsole() {
    EXPECT_EQ(::pipe(input_), 0);
    EXPECT_EQ(::pipe(output_), 0);
    // One byte fits in the pipe's buffer, so this write returns although nothing is reading yet.
    EXPECT_EQ(::write(input_[1], "\n", 1), 1);
    ::fcntl(output_[0], F_SETFL, O_NONBLOCK);
  }
  ~PipeConsole() {
    for (int fd : {input_[0], input_[1], output_[0], output_[1]}) ::close(fd);
  }
  // The Console gets bare descriptor numbers that this object closes, so it must not be used once
  // the PipeConsole is gone.
  forms::Console console() const { return forms::Console(input_[0], output_[1]); }
  // The write end is still open here, so an emptied pipe gives no end of file; the non-blocking
  // mode makes read return -1 instead, and that ends the loop. Nothing drains the pipe while the
  // program runs, so its whole output has to fit in the pipe's buffer. A second call returns only
  // what was printed since the first.
  std::string printed() const {
    std::string text;
    char buffer[512];
    ssize_t count;
    while ((count = ::read(output_[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(count));
    return text;
  }

 private:
  int input_[2] = {-1, -1};
  int output_[2] = {-1, -1};
};

// What the window showed while it was up after the command-line load.
struct Shown {
  std::string hold_filename, file_size, start, amount, end, byte_in_mem, ansi, stat, text;
};

struct StartUp {
  // Neither of the expected statuses, 0 and 1, so a status that was never set fails either check.
  int status = -1;
  std::string printed;
  // Stays false when start-up ends before the queued callback is reached.
  bool window_shown = false;
  Shown shown;
};

// Runs start-up with `command_tail`; when the window comes up its figures are taken and
// Exit is pressed.
StartUp run_mainline(const std::string& command_tail) {
  forms::HeadlessBackend backend;
  forms::App app(backend);
  register_forms(app);
  PipeConsole pipes;
  forms::Console console = pipes.console();
  StartUp run;
  backend.then([&] {
    run.window_shown = true;
    // The captions are copied into strings now, before the queued Alt+X ends the session.
    const auto& w = app.form_as<KorvexForm>(kKorvexFormName);
    run.shown = {w.hold_filename->caption(), w.file_size->caption(), w.start_byte->caption(),
                 w.amount->caption(),        w.end_byte->caption(),  w.byte_in_mem->caption(),
                 w.ansi_code->caption(),     w.stat->caption(),      w.text1->text()};
  });
  backend.alt('X');
  run.status = MAINLINE(app, console, command_tail_of(command_tail));
  run.printed = pipes.printed();
  return run;
}

// toupper is defined only for unsigned char values and EOF, so a byte of 0x80 or more must not
// reach it as a negative char.
std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The letters A to Z over and over: byte 25 is Z, byte 26 is A again and byte 1000 is M (1000 % 26
// = 12). A block read from the wrong offset therefore starts with a different letter, unless it is
// off by a multiple of 26.
std::string numbered(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>('A' + i % 26);
  return bytes;
}

// The sizes 1000 and 1001 pin the limit of a block: the larger file reports its full size, but
// amount, end and byte_in_mem all stop at 1000.
TEST(CommandLineLoadTest, FillsTheWindowFromTheFirstBlock) {
  korvex_test::TempDir dir;
  struct Case {
    const char* what;
    std::string path;
    std::string command_tail;
    std::size_t size;
    std::string amount;
  };
  const std::string three = dir.write("three.bin", "XYZ");
  const std::string thousand = dir.write("k1000.bin", numbered(1000));
  const std::string more = dir.write("k1001.bin", numbered(1001));
  const std::string mixed = dir.write("Mixed.Bin", "m");
  const Case cases[] = {
      {"3 bytes", three, three, 3, " 3"},
      {"1000 bytes", thousand, thousand, 1000, " 1000"},
      {"1001 bytes", more, more, 1001, " 1000"},
      {"lower case", mixed, lower(mixed), 1, " 1"},
      {"leading blanks", three, "   " + three, 3, " 3"},
  };
  for (const Case& c : cases) {
    const StartUp run = run_mainline(c.command_tail);
    // Without the window every figure is an empty string, so going on would only bury the real
    // failure.
    ASSERT_TRUE(run.window_shown) << c.what << "\n" << run.printed;
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(run.printed.find(kErrorLine), std::string::npos) << c.what;
    const std::string content = korvex_test::read_file(c.path);
    // Compared with the path, not the command tail, so the three blanks in front of the last case
    // must be gone.
    EXPECT_EQ(run.shown.hold_filename, upper(c.path)) << c.what;
    EXPECT_EQ(run.shown.file_size, forms::decimal_text(static_cast<std::int64_t>(c.size))) << c.what;
    EXPECT_EQ(run.shown.start, " 1") << c.what;
    EXPECT_EQ(run.shown.amount, c.amount) << c.what;
    EXPECT_EQ(run.shown.end, c.amount) << c.what;
    EXPECT_EQ(run.shown.byte_in_mem, c.amount) << c.what;
    // The code of the first byte in decimal: 88 for the X of XYZ, 65 for the numbered files, 109
    // for m. Every file here has at least one byte, so content[0] exists.
    EXPECT_EQ(run.shown.ansi, "ANSI Code = " + std::to_string(static_cast<unsigned char>(content[0]))) << c.what;
    EXPECT_EQ(run.shown.stat, "READY") << c.what;
    EXPECT_EQ(run.shown.text, content.substr(0, 1000)) << c.what;
  }
}

TEST(CommandLineLoadTest, WhatCannotBeLoadedEndsStartUpWithTheErrorMessage) {
  korvex_test::TempDir dir;
  const std::string three = dir.write("three.bin", "XYZ");
  const std::string empty = dir.write("empty.bin", "");
  const std::string directory = dir.make_directory("folder");
  struct Case {
    const char* what;
    std::string command_tail;
  };
  const Case cases[] = {
      {"a second word", three + " other"},
      {"an empty file", empty},
      {"a name that does not exist", dir.file("new.bin")},
      {"a directory", directory},
      {"a directory that does not exist", dir.file("none/three.bin")},
  };
  for (const Case& c : cases) {
    const StartUp run = run_mainline(c.command_tail);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_FALSE(run.window_shown) << c.what;
    const std::string ending = std::string("\n") + kErrorLine + "\n";
    // The sizes are unsigned: with a shorter output the subtraction below would wrap round and
    // substr would throw.
    ASSERT_GE(run.printed.size(), ending.size()) << c.what;
    EXPECT_EQ(run.printed.substr(run.printed.size() - ending.size()), ending) << c.what << ":\n" << run.printed;
  }
  // The open created the missing name, in upper case as the program gave it, and it stays.
  EXPECT_TRUE(korvex_test::file_exists(dir.file("NEW.BIN")));
  // file_size throws for a missing file, so these two lines check that both files are still there
  // as well as empty.
  EXPECT_EQ(std::filesystem::file_size(dir.file("NEW.BIN")), 0u);
  EXPECT_EQ(std::filesystem::file_size(empty), 0u);
}

// As root: a dangling link named on the command line once made the file it points to,
// empty and root-owned, wherever the link's owner wanted it.
TEST(CommandLineLoadTest, ADanglingLinkIsRefusedAndCreatesNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root and a second user";
  korvex_test::TempDir dir;
  // The second user must be able to pass through the temporary directory (0755) and make a link in
  // pub (01777), but cannot enter rootonly (0700). Only start-up running as root could create the
  // planted file by following the link.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(dir.make_directory("pub").c_str(), 01777), 0);
  ASSERT_EQ(::chmod(dir.make_directory("rootonly").c_str(), 0700), 0);
  const std::string planted = dir.file("rootonly/planted");
  const struct {
    const char* what;
    std::string link;
    bool by_other_user;
  } cases[] = {
      {"another user's link in a sticky directory", dir.file("pub/x"), true},
      {"our own link", dir.file("ours"), false},
  };
  for (const auto& c : cases) {
    // symlink does not look at its target, so the link can be made while the planted file does not
    // exist.
    const auto plant = [&] { return ::symlink(planted.c_str(), c.link.c_str()) == 0 ? 0 : 1; };
    ASSERT_EQ(c.by_other_user ? korvex_test::run_unprivileged(plant) : plant(), 0) << c.what;
    const StartUp run = run_mainline(c.link);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_FALSE(run.window_shown) << c.what;
    EXPECT_NE(run.printed.find(kErrorLine), std::string::npos) << c.what << ":\n" << run.printed;
    EXPECT_FALSE(std::filesystem::exists(planted)) << c.what;
    // is_symlink looks at the link itself, so this fails if the link was removed or replaced by a
    // regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(c.link)) << c.what;
  }
}

// Calls the load directly, without MAINLINE, so the form's controls are filled although no form is
// shown and none has the focus.
TEST(CommandLineLoadTest, ReachesTheControlsByNameWithoutShowingTheWindow) {
  korvex_test::TempDir dir;
  const std::string path = dir.write("tab.bin", "\tA");
  forms::HeadlessBackend backend;
  forms::App app(backend);
  register_forms(app);
  command_line_load(app, command_tail_of(upper(path)));
  const auto& w = app.form_as<KorvexForm>(kKorvexFormName);
  // The first byte is a tab, code 9, which is 9 in hexadecimal and 11 in octal (8 + 1).
  EXPECT_EQ(w.key_display->caption(), "Key = TAB");
  EXPECT_EQ(w.hex_ouput->caption(), "HEX = 9");
  EXPECT_EQ(w.oct_output->caption(), "OCT = 11");
  EXPECT_EQ(app.shown_forms().size(), 0u);
  EXPECT_EQ(w.focused(), nullptr);
  EXPECT_FALSE(app.files().is_open(1));
}

}  // namespace
}  // namespace korvex

namespace korvex {
namespace {

TEST(CommandLineLoadTest, TheNameAsTypedPicksTheHostFileForEveryLaterPageAndWrite) {
  // `korvex data` beside Data and data: the tail is upper-cased, DATA matches neither name
  // exactly, and the first look-alike, Data, was shown, paged and written. The name as typed
  // reaches data; hold_filename still shows DATA.
  korvex_test::TempDir dir;
  // Both files have the same length but different letters, so a block from the wrong one shows at
  // once. 1500 bytes make a full first block of 1000 and a second of 500.
  const std::string upper_file = dir.write("Data", std::string(1500, 'U'));
  const std::string lower_file = dir.write("data", std::string(1500, 'l'));
  const std::string typed = lower_file;
  const char* argv[] = {"korvex", typed.c_str()};

  forms::HeadlessBackend backend;
  forms::App app(backend);
  register_forms(app);
  PipeConsole pipes;
  forms::Console console = pipes.console();
  const auto& w = app.form_as<KorvexForm>(kKorvexFormName);
  std::string first_block, next_block, prev_block, hold_filename;
  // Steps run in the order they are queued: the first block is taken before any key, the next
  // after Alt+N, and the first again after Alt+P.
  backend.then([&] {
    first_block = w.text1->text();
    hold_filename = w.hold_filename->caption();
  });
  backend.alt('n').then([&] { next_block = w.text1->text(); });
  backend.alt('p').then([&] {
    prev_block = w.text1->text();
    w.text1->set_selection_start(0);
  });
  // The caret was put at 0 by the last callback, so Delete removes the first l and W takes its
  // place, which keeps the block at 1000 bytes. The save has to come before the exit.
  backend.key(forms::Key::kDelete).type("W").alt('s').alt('x');
  EXPECT_EQ(MAINLINE(app, console, command_tail(2, argv)), 0);

  EXPECT_EQ(hold_filename, upper(typed));
  EXPECT_EQ(first_block, std::string(1000, 'l'));
  EXPECT_EQ(next_block, std::string(500, 'l'));
  EXPECT_EQ(prev_block, std::string(1000, 'l'));
  std::ifstream lower_in(lower_file, std::ios::binary);
  const std::string lower_bytes{std::istreambuf_iterator<char>(lower_in), {}};
  // The length is still 1500, so saving the first block neither cut the file short nor moved the
  // second block.
  EXPECT_EQ(lower_bytes, "W" + std::string(1499, 'l'));
  std::ifstream upper_in(upper_file, std::ios::binary);
  const std::string upper_bytes{std::istreambuf_iterator<char>(upper_in), {}};
  EXPECT_EQ(upper_bytes, std::string(1500, 'U')) << "the look-alike is untouched";
}

}  // namespace
}  // namespace korvex
