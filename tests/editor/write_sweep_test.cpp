#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tests/editor/write_window.h"
#include "tests/support/fault_fs.h"
#include "tests/support/temp_dir.h"

// The write-back and Save as File pressed in the window while the host file system fails
// one of their calls: the target must hold its old bytes or all of the new ones, a message
// must say so whenever it does not hold the new ones, and once the file is opened again
// (which finishes a roll-back a failure left to it) no temporary file or journal may be left.
namespace korvex {
namespace {

using korvex_test::failed_write_problems;
using korvex_test::FaultFs;
using korvex_test::numbered_bytes;
using korvex_test::WriteOutcome;

struct Scenario {
  const char* what;
  bool save_as;                          // Save as File, else the write-back
  std::optional<std::string> old_bytes;  // the target's; nullopt: it does not exist
  std::string new_bytes;
  std::vector<std::string> names_before;  // in the target's directory
  std::vector<std::string> names_after;
  bool refuse_tmpfile = false;  // a file system without O_TMPFILE: the new file has a name
};

std::vector<Scenario> scenarios() {
  // The write-back grows DATA.BIN by "xyz" typed at the end of its last block; Save as File
  // writes its first block.
  const std::string data = numbered_bytes(2500);
  const std::string saved = numbered_bytes(1000) + "\r\n";
  const std::vector<std::string> both = {"DATA.BIN", "SAVED.TXT"};
  return {
      {"write-back that grows the file", false, data, data + "xyz", {"DATA.BIN"}, {"DATA.BIN"}},
      {"Save as File over a file", true, "old text\r\n", saved, both, both},
      {"Save as File over a file without O_TMPFILE", true, "old text\r\n", saved, both, both, true},
      {"Save as File as a new file", true, std::nullopt, saved, {"DATA.BIN"}, both},
      {"Save as File as a new file without O_TMPFILE", true, std::nullopt, saved, {"DATA.BIN"}, both, true},
  };
}

class WriteSweepTest : public korvex_test::WriteWindowTest {
 protected:
  // One press in a fresh directory; `arm` chooses the faults once the write is about to
  // start, counting calls from there.
  WriteOutcome run(const Scenario& scenario, const std::function<void(FaultFs&)>& arm) {
    faults.reset();  // a sticky fault of the run before would fail the load
    faults.refuse_open_flags(scenario.refuse_tmpfile ? O_TMPFILE : 0, EOPNOTSUPP);
    korvex_test::TempDir temp;
    const std::string data = temp.write("DATA.BIN", numbered_bytes(2500));
    const auto start = [this, &arm] {
      faults.reset();
      arm(faults);
    };
    WriteOutcome outcome;
    if (scenario.save_as) {
      if (scenario.old_bytes) temp.write("SAVED.TXT", *scenario.old_bytes);
      outcome = save_block_as(data, temp.file("SAVED.TXT"), start);
    } else {
      outcome = write_back_grown(data, start);
    }
    korvex_test::open_again(outcome, scenario.save_as ? temp.file("SAVED.TXT") : data);
    return outcome;
  }
};

// Empty when the outcome is sound, else what went wrong.
std::string fault_in(const Scenario& scenario, const WriteOutcome& outcome) {
  const bool holds_new = outcome.bytes == scenario.new_bytes;
  const bool holds_old = outcome.bytes == scenario.old_bytes;
  const bool reported = std::any_of(outcome.messages.begin(), outcome.messages.end(),
                                    [](const korvex_test::ShownMessage& m) { return m.title == "Korvex"; });
  if (!holds_new && !holds_old) return "the target holds neither its old nor its new bytes";
  if (!holds_new && !reported) return "the write failed without a message";
  if (outcome.after.stat != "READY") return "stat reads " + outcome.after.stat;
  if (outcome.after != outcome.before) return "the window changed";
  if (outcome.names != (holds_new ? scenario.names_after : scenario.names_before)) return "a temporary file was left";
  return "";
}

TEST_F(WriteSweepTest, AnIoErrorOrAFailingSyncIsReportedAndKeepsTheOldBytes) {
  for (const Scenario& scenario : scenarios()) {
    run(scenario, [](FaultFs&) {});
    const std::vector<std::string> calls = faults.calls();
    for (const char* kind : {"pwrite", "fsync"}) {
      const auto first = std::find(calls.begin(), calls.end(), kind);
      ASSERT_NE(first, calls.end()) << scenario.what << " makes no " << kind;
      const auto index = static_cast<std::size_t>(first - calls.begin());
      const WriteOutcome outcome = run(scenario, [index](FaultFs& f) { f.fail_call(index, EIO); });
      EXPECT_EQ(failed_write_problems(outcome, "Device I/O error", scenario.old_bytes, scenario.names_before), "")
          << scenario.what << ", the first " << kind << " failing";
    }
  }
}

// Two faults at once: the sync of a write-back that grows the file fails, and so does the
// truncate that should undo the growth. The message must say that the file is longer, and
// loading the file again must cut it back.
TEST_F(WriteSweepTest, AGrowthThatCannotBeUndoneIsReportedAsLongerUntilTheFileIsLoadedAgain) {
  korvex_test::TempDir temp;
  const std::string data = temp.write("DATA.BIN", numbered_bytes(2500));
  write_back_grown(data, [this] { faults.reset(); });
  const std::vector<std::string> calls = faults.calls();
  // The sync of the file itself: the first after its write, the last write of the press.
  const auto last_write = std::find(calls.rbegin(), calls.rend(), "pwrite");
  const auto sync = std::find(last_write.base(), calls.end(), "fsync");
  ASSERT_NE(sync, calls.end());
  temp.write("DATA.BIN", numbered_bytes(2500));
  const korvex_test::WriteOutcome outcome = write_back_grown(data, [this, index = sync - calls.begin()] {
    faults.reset();
    faults.fail_call(static_cast<std::size_t>(index), EIO);
    faults.fail_every("ftruncate", EIO);
  });
  ASSERT_FALSE(outcome.messages.empty());
  // The box's rows are read back joined, without the blanks they were wrapped at.
  const auto without_blanks = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
  };
  EXPECT_EQ(outcome.messages.back().title, "Korvex");
  EXPECT_EQ(without_blanks(outcome.messages.back().text),
            without_blanks("Device I/O error. The file could not be cut back to its old length of 2500 bytes and is "
                           "now longer than before; KORVEX puts it back as it was when it next opens the file."));
  EXPECT_EQ(outcome.after, outcome.before);
  EXPECT_EQ(korvex_test::difference(outcome.bytes, numbered_bytes(2500) + "xyz"), "")
      << "the old bytes are back, the three bytes of growth stay";

  faults.reset();
  messages.clear();
  backend.alt('o').type(korvex_test::dos_path_of(data)).key(forms::Key::kEnter);
  close_message_if_shown();
  run_script();
  EXPECT_EQ(korvex_test::difference(korvex_test::file_bytes(data), numbered_bytes(2500)), "");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(without_blanks(messages.front().text),
            without_blanks("A write of " + korvex_test::dos_path_of(data) + " was cut short when KORVEX last wrote "
                           "it. The file has been put back as it was before that write."));
  EXPECT_EQ(korvex_test::names_in(temp.path()), std::vector<std::string>{"DATA.BIN"});
}

TEST_F(WriteSweepTest, EveryFailedCallLeavesOldOrNewBytes) {
  std::size_t runs = 0;
  std::size_t lost = 0;
  for (const Scenario& scenario : scenarios()) {
    const WriteOutcome clean = run(scenario, [](FaultFs&) {});
    ASSERT_EQ(fault_in(scenario, clean), "") << scenario.what << " without faults";
    ASSERT_EQ(clean.bytes, scenario.new_bytes) << scenario.what << " without faults";
    const std::vector<std::string> calls = faults.calls();
    for (std::size_t index = 0; index < calls.size(); ++index) {
      for (const int error : {ENOSPC, EIO}) {
        std::vector<FaultFs::Mode> modes = {FaultFs::Mode::kOnce, FaultFs::Mode::kSticky};
        if (calls[index] == "pwrite") modes.push_back(FaultFs::Mode::kShortWrite);
        for (const FaultFs::Mode mode : modes) {
          const WriteOutcome outcome = run(scenario, [&](FaultFs& f) { f.fail_call(index, error, mode); });
          ++runs;
          const std::string fault = fault_in(scenario, outcome);
          if (fault.empty()) continue;
          ++lost;
          ADD_FAILURE() << scenario.what << ": call " << index << " (" << calls[index] << "), errno " << error
                        << ", mode " << static_cast<int>(mode) << ": " << fault;
        }
      }
    }
  }
  std::cout << "handler write sweep: " << runs << " injection points run, " << lost << " lost data\n";
  EXPECT_EQ(lost, 0u);
}

// Undoing a Save writes the file's former bytes back (and cuts the growth off) as the
// write-back writes: whatever call fails, the file is as the Save left it or as it was
// before, never a mix, and a failure is reported.
class UndoSaveSweepTest : public korvex_test::WriteWindowTest {
 protected:
  struct Undone {
    std::optional<std::string> bytes;
    std::vector<korvex_test::ShownMessage> messages;
  };

  // A Save of DATA.BIN's last block with "xyz" typed at its end (`grows`) or its first byte
  // changed, then Ctrl+Z and Yes with the faults `arm` chose, counting calls from the Yes.
  Undone run(bool grows, const std::function<void(FaultFs&)>& arm) {
    faults.reset();
    korvex_test::TempDir temp;
    const std::string data = temp.write("DATA.BIN", numbered_bytes(2500));
    load(data);
    next(2);
    if (grows) {
      edit(500, 0, "xyz");
    } else {
      edit(0, 1, "W");
    }
    press('s');
    backend.push(forms::Event::character('Z', forms::kCtrl));
    backend.then([this, &arm] {
      faults.reset();
      arm(faults);
      messages.clear();
    });
    answer(true);
    close_message_if_shown();
    run_script();
    return {korvex_test::file_bytes(data), messages};
  }
};

TEST_F(UndoSaveSweepTest, EveryFailedCallLeavesTheFileAsSavedOrAsBefore) {
  std::size_t runs = 0;
  std::size_t mixed = 0;
  const std::string before = numbered_bytes(2500);
  for (const bool grows : {true, false}) {
    std::string saved = before;
    if (grows) {
      saved += "xyz";
    } else {
      saved[2000] = 'W';
    }
    const Undone clean = run(grows, [](FaultFs&) {});
    ASSERT_EQ(clean.bytes, before) << "grows " << grows << " without faults";
    const std::vector<std::string> calls = faults.calls();
    for (std::size_t index = 0; index < calls.size(); ++index) {
      std::vector<FaultFs::Mode> modes = {FaultFs::Mode::kOnce, FaultFs::Mode::kSticky};
      if (calls[index] == "pwrite") modes.push_back(FaultFs::Mode::kShortWrite);
      for (const int error : {ENOSPC, EIO}) {
        for (const FaultFs::Mode mode : modes) {
          const Undone outcome = run(grows, [&](FaultFs& f) { f.fail_call(index, error, mode); });
          ++runs;
          const bool reported = std::any_of(outcome.messages.begin(), outcome.messages.end(),
                                            [](const korvex_test::ShownMessage& m) { return m.title == "Korvex"; });
          std::string fault;
          if (outcome.bytes != before && outcome.bytes != saved) fault = "the file is neither as saved nor as before";
          if (outcome.bytes == saved && !reported) fault = "the undo failed without a message";
          if (fault.empty()) continue;
          ++mixed;
          ADD_FAILURE() << "grows " << grows << ": call " << index << " (" << calls[index] << "), errno " << error
                        << ", mode " << static_cast<int>(mode) << ": " << fault;
        }
      }
    }
  }
  std::cout << "undo of a Save sweep: " << runs << " injection points run, " << mixed << " mixed\n";
  EXPECT_EQ(mixed, 0u);
}

}  // namespace
}  // namespace korvex
