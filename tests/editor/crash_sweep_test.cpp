#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "forms/dos/temporary_names.h"
#include "tests/editor/write_window.h"
#include "tests/support/fault_fs.h"
#include "tests/support/temp_dir.h"

// Every kind of write killed at each of its host calls, and inside each of its writes at
// random sizes while the file grows: the write runs in a child process that the file system
// seam ends there as kill -9 would. Then the file is opened again, as the next load opens
// it: it must hold exactly its old bytes or exactly its new ones, never a mix, and no
// journal may be left. A temporary that a Save as File killed between its link and its
// rename leaves must be removed by the next Save as File into that directory.
namespace korvex {
namespace {

using korvex_test::FaultFs;
using korvex_test::numbered_bytes;

constexpr uid_t kNobody = 65534;
constexpr std::size_t kSizesPerWrite = 6;  // kills inside one write, at random sizes

// How the block is edited before a write-back.
enum class Edit { kNone, kOneChanged, kPasteInTheMiddle, kTenDeleted, kTypedAtTheEnd };

// One kind of write: the files it starts from, and how the window makes it.
struct Kind {
  const char* what;
  std::optional<std::string> old_bytes;  // the target's; nullopt: it does not exist
  std::string new_bytes;
  bool save_as = false;                 // Save as File, else the write-back
  bool second_name = false;             // the target has another hard link
  bool read_only_directory = false;     // the target's directory is not ours to write: as "nobody"
  Edit edit = Edit::kNone;  // on the loaded block, for a write-back
  int next_presses = 0;
  bool undo_save = false;  // the write is the undo of that write-back (old: as saved, new: as before)
};

constexpr std::size_t kPasted = 200'000;

// `old` with `length` bytes from 0-based `at` replaced by `bytes`.
std::string replaced(std::string old, std::size_t at, std::size_t length, const std::string& bytes) {
  return old.replace(at, length, bytes);
}

class CrashSweepTest : public korvex_test::WriteWindowTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the read-only directory needs root to give it to another user";
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string state = dir.make_directory("state");
    ASSERT_EQ(::chmod(state.c_str(), 0777), 0);
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  }
  void TearDown() override { ::unsetenv("XDG_STATE_HOME"); }

  // The fixture of one trial, made afresh: DATA.BIN to load, and the target.
  std::string prepare(const Kind& kind) {
    std::filesystem::remove_all(dir.file("work"));
    const std::string work = dir.make_directory("work");
    data_ = dir.write("work/DATA.BIN", source_bytes(kind));
    const std::string target_dir = kind.read_only_directory ? dir.make_directory("work/LOCKED") : work;
    const std::string target = kind.save_as ? target_dir + "/TARGET.TXT" : data_;
    if (kind.save_as && kind.old_bytes) dir.write(target.substr(dir.path().size() + 1), *kind.old_bytes);
    if (kind.second_name) {
      EXPECT_EQ(::link(target.c_str(), (work + "/OTHER.TXT").c_str()), 0);
    }
    if (kind.read_only_directory) {
      EXPECT_EQ(::chown(target.c_str(), kNobody, kNobody), 0);
      EXPECT_EQ(::chmod(target_dir.c_str(), 0555), 0);
    }
    return target;
  }

  static std::string source_bytes(const Kind& kind) {
    if (kind.save_as) return numbered_bytes(1500);
    if (kind.undo_save) return kind.new_bytes;
    return kind.old_bytes.value_or("");
  }

  // Runs the write in a child process whose file system seam dies at call `die_at` (never
  // when unset), `written_first` bytes into it when it is a write; the calls the write made
  // come back when it lived.
  std::vector<std::string> run_child(const Kind& kind, const std::string& target, std::optional<std::size_t> die_at,
                                     std::size_t written_first = 0) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    std::cout.flush();
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe_fds[0]);
      if (kind.read_only_directory && !drop_privileges()) ::_exit(100);
      script_write(kind, target, [this, die_at, written_first] {
        faults.reset();
        if (die_at) faults.die_at(*die_at, written_first);
      });
      run_script();
      // One line a call; a write with the size it asked for.
      std::string calls;
      std::size_t writes = 0;
      for (const std::string& call : faults.calls()) {
        calls += call;
        if (call == "pwrite") calls += " " + std::to_string(faults.write_sizes().at(writes++));
        calls += "\n";
      }
      for (std::size_t sent = 0; sent < calls.size();) {
        const ssize_t n = ::write(pipe_fds[1], calls.data() + sent, calls.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
      }
      ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const int expected = die_at ? FaultFs::kDied : 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == expected)
        << kind.what << ": the child ended with status " << status << ", die_at " << die_at.value_or(0);
    std::vector<std::string> calls;
    for (std::size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1) {
      calls.push_back(report.substr(at, end - at));
    }
    return calls;
  }

  static bool drop_privileges() { return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0; }

  // The load, the edit and the press: `arm` runs right before the write starts.
  void script_write(const Kind& kind, const std::string& target, const std::function<void()>& arm) {
    load(data_);
    yes_to_questions = true;
    if (kind.save_as) {
      save_as(korvex_test::dos_path_of(target), arm);
      return;
    }
    next(kind.next_presses);
    if (kind.edit == Edit::kOneChanged) edit(500, 1, "Z");
    if (kind.edit == Edit::kTenDeleted) edit(10, 10, "");
    if (kind.edit == Edit::kTypedAtTheEnd) edit(500, 0, "xyz");
    if (kind.edit == Edit::kPasteInTheMiddle) {
      backend.then([this] {
        std::string text = window->text1->text();
        window->text1->set_text(text.insert(500, std::string(kPasted, 'P')));
        window->text1->set_focus();
      });
      backend.key(forms::Key::kHome);  // its release shows the new length
    }
    if (kind.undo_save) {
      press('s');
      backend.push(forms::Event::character('Z', forms::kCtrl));
      backend.then(arm);  // while "Put back the N bytes ...?" waits for its Yes
      close_message_if_shown();
      return;
    }
    backend.then(arm);
    press('s');
  }

  // The file opened again as the next load opens it, as the user who wrote it.
  void open_again(const Kind& kind, const std::string& target) {
    const auto reopen = [&target] {
      forms::DosFileSystem dos(forms::real_host_fs());
      forms::FileChannels channels(dos, forms::real_host_fs());
      if (korvex_test::file_bytes(target)) channels.undo_interrupted_write(channels.resolve(target));
      return 0;
    };
    if (!kind.read_only_directory) {
      reopen();
      return;
    }
    const pid_t child = ::fork();
    if (child == 0) ::_exit(drop_privileges() ? reopen() : 100);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << kind.what << ": the reopen failed";
  }

  // Journals and temporaries left in the target's directory and the state directory.
  std::vector<std::string> leftovers(const std::string& target) const {
    std::vector<std::string> left;
    const auto look = [&left](const std::string& directory) {
      if (!std::filesystem::exists(directory)) return;
      for (const std::string& name : korvex_test::names_in(directory)) {
        if (name.rfind(".", 0) == 0) left.push_back(name);
      }
    };
    look(std::filesystem::path(target).parent_path());
    look(dir.file("state/korvex"));
    return left;
  }

  korvex_test::TempDir dir;
  std::string data_;
};

std::vector<Kind> kinds() {
  const std::string file = numbered_bytes(2500);
  const std::string small = numbered_bytes(1000);
  const std::string block = numbered_bytes(1500).substr(0, 1000) + "\r\n";
  return {
      {"write-back, same length", file, replaced(file, 1500, 1, "Z"), false, false, false, Edit::kOneChanged, 1},
      {"write-back grown by a 200,000-byte paste", small,
       small.substr(0, 500) + std::string(kPasted, 'P') + small.substr(500), false, false, false,
       Edit::kPasteInTheMiddle},
      {"write-back shrunk", file, replaced(file, 10, 980, file.substr(20, 980)), false, false, false, Edit::kTenDeleted},
      {"undo of a write-back, same length", replaced(file, 1500, 1, "Z"), file, false, false, false, Edit::kOneChanged,
       1, true},
      {"undo of a write-back that grew the file", file + "xyz", file, false, false, false, Edit::kTypedAtTheEnd, 2, true},
      {"Save as File, a new file", std::nullopt, block, true},
      {"Save as File over a file", numbered_bytes(5000), block, true},
      {"Save as File over a file with two names", numbered_bytes(300'000), block, true, true},
      {"Save as File over a file in a read-only directory", numbered_bytes(5000), block, true, false, true},
  };
}

TEST_F(CrashSweepTest, AKillAtAnyInstantLeavesTheOldOrTheNewBytes) {
  std::mt19937 random(21);
  std::size_t kills = 0;
  std::size_t inside_writes = 0;
  std::size_t old_kept = 0;
  std::size_t new_kept = 0;
  std::size_t mixed = 0;
  std::size_t temporaries = 0;
  for (const Kind& kind : kinds()) {
    std::string target = prepare(kind);
    const std::vector<std::string> calls = run_child(kind, target, std::nullopt);
    ASSERT_FALSE(calls.empty()) << kind.what;
    ASSERT_EQ(korvex_test::difference(korvex_test::file_bytes(target), kind.new_bytes), "") << kind.what;
    struct Kill {
      std::size_t call;
      std::size_t written_first;
    };
    std::vector<Kill> trials;
    for (std::size_t call = 0; call < calls.size(); ++call) trials.push_back({call, 0});
    for (std::size_t call = 0; call < calls.size(); ++call) {
      if (calls[call].rfind("pwrite ", 0) != 0) continue;
      const std::size_t size = std::stoul(calls[call].substr(7));
      if (size < 2) continue;
      for (std::size_t n = 0; n < kSizesPerWrite; ++n) {
        trials.push_back({call, std::uniform_int_distribution<std::size_t>(1, size - 1)(random)});
      }
    }
    for (const Kill& kill : trials) {
      target = prepare(kind);
      run_child(kind, target, kill.call, kill.written_first);
      ++kills;
      if (kill.written_first > 0) ++inside_writes;
      open_again(kind, target);
      const std::optional<std::string> bytes = korvex_test::file_bytes(target);
      const std::string where = std::string(kind.what) + ", killed at call " + std::to_string(kill.call) +
                                (kill.call < calls.size() ? " (" + calls[kill.call] + ")" : "") + " after " +
                                std::to_string(kill.written_first) + " bytes";
      if (bytes == kind.old_bytes) {
        ++old_kept;
      } else if (bytes == kind.new_bytes) {
        ++new_kept;
      } else {
        ++mixed;
        ADD_FAILURE() << where << ": " << korvex_test::difference(bytes, kind.new_bytes);
      }
      std::vector<std::string> left = leftovers(target);
      for (const std::string& name : left) {
        EXPECT_TRUE(forms::writer_of(name).has_value()) << where << ": " << name << " left";
      }
      if (left.empty()) continue;
      // The next Save as File into the directory removes what the dead writer left.
      ++temporaries;
      const forms::FilePlace place = forms::resolve_place(forms::real_host_fs(), target);
      forms::remove_stale_temporaries(forms::real_host_fs(), place);
      EXPECT_EQ(leftovers(target), std::vector<std::string>{}) << where;
    }
  }
  std::cout << "crash sweep: " << kills << " kills (" << inside_writes << " inside a write), " << old_kept
            << " left the old bytes, " << new_kept << " the new ones, " << mixed << " mixed; " << temporaries
            << " left a temporary, which the next Save as File removed\n";
  EXPECT_EQ(mixed, 0u);
}

}  // namespace
}  // namespace korvex
