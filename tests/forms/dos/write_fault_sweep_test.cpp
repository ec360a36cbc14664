#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "forms/dos/channels.h"
#include "forms/core/errors.h"
#include "tests/support/dos_name.h"
#include "tests/support/fault_fs.h"
#include "tests/support/temp_dir.h"

// Every host call of a write is failed in turn, once and for good, with a full disk and
// with an I/O error (and as a short write): the target must then hold exactly its old bytes
// or exactly the new ones, an error must be raised unless it holds the new ones, and once
// the file is opened again (which finishes a roll-back a failure left to it) no temporary
// file or journal may be left behind.
namespace forms {
namespace {

using korvex_test::dos_path_of;
using korvex_test::FaultFs;
using korvex_test::TempDir;

constexpr mode_t kTargetMode = 0640;

std::string pattern_bytes(std::size_t count, int seed) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(seed)) % 251);
  return bytes;
}

struct Scenario {
  std::string what;
  std::optional<std::string> old_bytes;  // nullopt: the target does not exist before
  std::string new_bytes;
  bool refuse_tmpfile = false;  // a file system without O_TMPFILE
  bool error_means_old = false;  // a raised error always leaves the old bytes
  void (*write)(FileChannels& channels, const std::string& dos_name);
  bool second_name = false;  // the target has a second hard link, SECOND.DAT
};

void write_back(FileChannels& channels, const std::string& dos_name) {
  // The last block of a 3000-byte file with ten bytes typed in: an overwrite that grows.
  const std::string block = pattern_bytes(1010, 99);
  channels.open_binary(2, dos_name);
  for (std::size_t k = 0; k < block.size(); ++k) {
    channels.put_byte(2, 2001 + static_cast<std::int64_t>(k), static_cast<std::uint8_t>(block[k]));
  }
  channels.close(2);
}

void write_back_and_cut(FileChannels& channels, const std::string& dos_name) {
  // The bytes a write-back put at the end of a 3000-byte file put back, and the growth cut.
  const std::string block = pattern_bytes(500, 98);
  channels.open_binary(2, dos_name);
  for (std::size_t k = 0; k < block.size(); ++k) {
    channels.put_byte(2, 2001 + static_cast<std::int64_t>(k), static_cast<std::uint8_t>(block[k]));
  }
  channels.cut(2, 2500);
  channels.close(2);
}

void save_as(FileChannels& channels, const std::string& dos_name) {
  channels.open_output(1, dos_name);
  channels.print_line(1, pattern_bytes(1000, 42));
  channels.close(1);
}

struct Outcome {
  std::optional<std::string> bytes;  // once the file was opened again
  std::optional<std::string> bytes_before_reopen;
  bool raised = false;
  bool mode_kept = true;
  bool only_target_left = true;
  bool second_name_kept = true;  // SECOND.DAT still names the target
  std::vector<std::string> calls;
};

class Sweep {
 public:
  explicit Sweep(const Scenario& scenario) : scenario_(scenario) {}

  Outcome run(const std::function<void(FaultFs&)>& arm) const {
    TempDir temp;
    const std::string target = temp.file("TARGET.DAT");
    if (scenario_.old_bytes) {
      temp.write("TARGET.DAT", *scenario_.old_bytes);
      ::chmod(target.c_str(), kTargetMode);
      if (scenario_.second_name && ::link(target.c_str(), temp.file("SECOND.DAT").c_str()) != 0) {
        ADD_FAILURE() << "cannot make the second name";
      }
    }
    Outcome outcome;
    {
      FaultFs faults(real_host_fs());
      if (scenario_.refuse_tmpfile) faults.refuse_open_flags(O_TMPFILE, EOPNOTSUPP);
      arm(faults);
      DosFileSystem dos(faults);
      FileChannels channels(dos, faults);
      try {
        scenario_.write(channels, dos_path_of(target));
      } catch (const RuntimeError&) {
        outcome.raised = true;
      }
      outcome.calls = faults.calls();
    }
    outcome.bytes_before_reopen = korvex_test::file_bytes(target);
    if (outcome.bytes_before_reopen) {
      DosFileSystem dos(real_host_fs());
      FileChannels channels(dos, real_host_fs());
      channels.undo_interrupted_write(channels.resolve(target));
    }
    outcome.bytes = korvex_test::file_bytes(target);
    struct stat info {};
    if (scenario_.old_bytes && ::stat(target.c_str(), &info) == 0) {
      outcome.mode_kept = (info.st_mode & 07777) == kTargetMode;
    }
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
      const std::string name = entry.path().filename();
      outcome.only_target_left = outcome.only_target_left && (name == "TARGET.DAT" || name == "SECOND.DAT");
    }
    if (scenario_.second_name) {
      outcome.second_name_kept = std::filesystem::equivalent(target, temp.file("SECOND.DAT"));
    }
    return outcome;
  }

  // Empty when the outcome is sound, else what went wrong.
  std::string fault_in(const Outcome& outcome) const {
    const bool holds_new = outcome.bytes == scenario_.new_bytes;
    const bool holds_old = outcome.bytes == scenario_.old_bytes;
    if (!holds_new && !holds_old) return "the target holds neither its old nor its new bytes";
    if (outcome.bytes_before_reopen != outcome.bytes && !outcome.raised) return "a journal was left without an error";
    if (!holds_new && !outcome.raised) return "the write failed without an error";
    if (outcome.raised && !holds_old && scenario_.error_means_old) return "an error left the new bytes";
    if (!outcome.only_target_left) return "a temporary file was left behind";
    if (!outcome.mode_kept) return "the target's mode changed";
    if (!outcome.second_name_kept) return "the second name no longer names the target";
    return "";
  }

 private:
  const Scenario& scenario_;
};

std::vector<Scenario> scenarios() {
  const std::string old_file = pattern_bytes(3000, 1);
  const std::string old_text = pattern_bytes(1500, 2);
  const std::string saved = pattern_bytes(1000, 42) + "\r\n";
  return {
      // A failed write-back puts the old bytes back, also when only syncing the removal of
      // its journal failed; a save can fail only after its rename, when syncing the
      // directory, and then the target holds the new bytes.
      {"write-back", old_file, old_file.substr(0, 2000) + pattern_bytes(1010, 99), false, true, write_back},
      {"write-back that cuts the file", old_file, old_file.substr(0, 2000) + pattern_bytes(500, 98), false, true,
       write_back_and_cut},
      {"save over a file", old_text, saved, false, false, save_as},
      {"save over a file without O_TMPFILE", old_text, saved, true, false, save_as},
      {"save as a new file", std::nullopt, saved, false, false, save_as},
      {"save as a new file without O_TMPFILE", std::nullopt, saved, true, false, save_as},
      // A file with a second name is rewritten in place, journalled, and put back on any
      // failure.
      {"save over a file with a second name", old_text, saved, false, true, save_as, true},
  };
}

TEST(WriteFaultSweep, EveryFailedCallLeavesOldOrNewBytes) {
  std::size_t runs = 0;
  std::size_t lost = 0;
  for (const Scenario& scenario : scenarios()) {
    const Sweep sweep(scenario);
    const Outcome clean = sweep.run([](FaultFs&) {});
    ASSERT_EQ(sweep.fault_in(clean), "") << scenario.what << " without faults";
    ASSERT_FALSE(clean.raised) << scenario.what;
    for (std::size_t index = 0; index < clean.calls.size(); ++index) {
      std::vector<FaultFs::Mode> modes = {FaultFs::Mode::kOnce, FaultFs::Mode::kSticky};
      if (clean.calls[index] == "pwrite") modes.push_back(FaultFs::Mode::kShortWrite);
      for (const int error : {ENOSPC, EIO}) {
        for (const FaultFs::Mode mode : modes) {
          const Outcome outcome = sweep.run([&](FaultFs& faults) { faults.fail_call(index, error, mode); });
          ++runs;
          const std::string fault = sweep.fault_in(outcome);
          if (fault.empty()) continue;
          ++lost;
          ADD_FAILURE() << scenario.what << ": call " << index << " (" << clean.calls[index] << "), errno " << error
                        << ", mode " << static_cast<int>(mode) << ": " << fault;
        }
      }
    }
  }
  std::cout << "write fault sweep: " << runs << " injection points run, " << lost << " lost data\n";
  EXPECT_EQ(lost, 0u);
}

}  // namespace
}  // namespace forms
