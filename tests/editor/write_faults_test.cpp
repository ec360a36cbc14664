#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "tests/editor/write_window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

// Writes that the machine itself refuses: a read-only target, a full file system, a file
// size limit. Each case runs in a child process (for the user, the mount namespace or the
// limit it needs) and sends back what it found; the file is then checked byte by byte.
namespace korvex {
namespace {

using korvex_test::failed_write_problems;
using korvex_test::numbered_bytes;

constexpr const char* kSkip = "SKIP: ";

std::string written(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

void send(int fd, const std::string& report) {
  for (std::size_t sent = 0; sent < report.size();) {
    const ssize_t n = ::write(fd, report.data() + sent, report.size() - sent);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

// Runs `check` in a child process, as the unprivileged user when asked, and returns its
// report: "" when every check held, "SKIP: reason" when the machine cannot do the case,
// otherwise the checks that failed. The check's report travels between a "+" and a "$", so
// that one that died on the way is not taken for a skip or a pass.
std::string in_child(const std::function<std::string()>& check, bool unprivileged = false) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return std::string("pipe: ") + std::strerror(errno);
  std::cout.flush();
  const pid_t child = ::fork();
  if (child < 0) return std::string("fork: ") + std::strerror(errno);
  if (child == 0) {
    ::close(pipe_fds[0]);
    const auto run = [&check, fd = pipe_fds[1]] {
      send(fd, "+");
      try {
        send(fd, check());
      } catch (const std::exception& error) {
        send(fd, std::string("the check threw: ") + error.what());
      }
      send(fd, "$");
      return 0;
    };
    if (!unprivileged) {
      run();
    } else if (korvex_test::run_unprivileged(run) == 100) {
      send(pipe_fds[1], std::string(kSkip) + "cannot run as an unprivileged user");
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    report.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (report.rfind(kSkip, 0) == 0) return report;
  if (!WIFEXITED(status) || report.size() < 2 || report.front() != '+' || report.back() != '$') {
    return "the check did not finish: " + report + "\n";
  }
  return report.substr(1, report.size() - 2);
}

class WriteFaultsTest : public korvex_test::WriteWindowTest {
 protected:
  // Fails the test with the problems a case reports, or notes why it could not run.
  void expect_sound(const std::string& what, const std::string& report) {
    if (report.rfind(kSkip, 0) == 0) {
      std::cout << "SKIP " << what << ": " << report.substr(std::string(kSkip).size()) << "\n";
      skipped_.push_back(what);
      return;
    }
    EXPECT_EQ(report, "") << what;
  }

  void TearDown() override {
    if (!skipped_.empty() && !HasFailure()) GTEST_SKIP() << skipped_.size() << " case(s) could not run here";
  }

  korvex_test::TempDir dir;
  std::vector<std::string> skipped_;
};

TEST_F(WriteFaultsTest, AReadOnlyTargetIsReportedAndKeepsItsBytes) {
  // Root may write anything, so the writes run as the unprivileged user, in a directory it
  // may write to: only the files' own modes stand in the way.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string file = dir.write("LOCKED.BIN", numbered_bytes(2500));
  const std::string text = dir.write("LOCKED.TXT", "old text\r\n");
  const std::string locked = dir.make_directory("LOCKED");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(text.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  const std::vector<std::string> names = {"LOCKED", "LOCKED.BIN", "LOCKED.TXT"};

  expect_sound("write-back onto a read-only file", in_child([&] {
                 return failed_write_problems(write_back_grown(file), "Permission denied", numbered_bytes(2500), names);
               }, true));
  expect_sound("Save as File over a read-only file", in_child([&] {
                 return failed_write_problems(save_block_as(file, text), "Permission denied", "old text\r\n", names);
               }, true));
  expect_sound("Save as File into a read-only directory", in_child([&] {
                 return failed_write_problems(save_block_as(file, locked + "/NEW.TXT"), "Permission denied",
                                              std::nullopt, {});
               }, true));
  EXPECT_EQ(korvex_test::difference(korvex_test::file_bytes(file), numbered_bytes(2500)), "");
  EXPECT_EQ(korvex_test::difference(korvex_test::file_bytes(text), "old text\r\n"), "");
}

// A file the user may write, in a directory the user may not (a root-owned 755 directory, or
// a shared one where the file is group-writable): Save as File cannot make its new file
// beside the target, so it writes the target in place, journalled in the state directory,
// as the write-back of the same file would.
TEST_F(WriteFaultsTest, SaveAsFileOverAFileWeMayWriteInADirectoryWeMayNotWritesItInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the files to another user";
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string state = dir.make_directory("STATE");
  ASSERT_EQ(::chmod(state.c_str(), 0777), 0);
  ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  const std::string source = dir.write("DATA.BIN", numbered_bytes(2500));
  const std::string shared = dir.make_directory("SHARED");
  const struct {
    const char* what;
    const char* name;
    uid_t owner;
    mode_t mode;
  } cases[] = {
      {"a file of the user's own", "OWN.TXT", 65534, 0644},
      {"a group-writable file of another user", "GROUP.TXT", 0, 0664},
  };
  for (const auto& c : cases) {
    const std::string target = dir.write(std::string("SHARED/") + c.name, numbered_bytes(5000));
    ASSERT_EQ(::chown(target.c_str(), c.owner, 65534), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
  }
  ASSERT_EQ(::chmod(shared.c_str(), 0755), 0);
  for (const auto& c : cases) {
    const std::string target = shared + "/" + c.name;
    expect_sound(c.what, in_child([&] {
                   const korvex_test::WriteOutcome outcome = save_block_as(source, target);
                   std::string problems;
                   if (outcome.messages.size() != 1) problems += "a message besides the notice\n";
                   const std::string wrong = korvex_test::difference(outcome.bytes, numbered_bytes(1000) + "\r\n");
                   if (!wrong.empty()) problems += "the target: " + wrong + "\n";
                   if (outcome.names != std::vector<std::string>{"GROUP.TXT", "OWN.TXT"}) problems += "other names\n";
                   return problems;
                 }, true));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.mode) << c.what;
    EXPECT_EQ(info.st_uid, c.owner) << c.what << ": the same file, written in place";
  }
  EXPECT_EQ(korvex_test::names_in(state + "/korvex"), std::vector<std::string>{}) << "the journals are gone";
  ::unsetenv("XDG_STATE_HOME");
}

// Runs `check` with a 64 KiB file system of its own mounted at `mount_point`, in a private
// mount namespace that ends with the child process.
std::string with_full_file_system(const std::string& mount_point, const std::function<std::string()>& check) {
  if (::unshare(CLONE_NEWNS) != 0) return std::string(kSkip) + "no private mount namespace: " + std::strerror(errno);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("korvex-full", mount_point.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
    return std::string(kSkip) + "cannot mount a small tmpfs: " + std::strerror(errno);
  }
  return check();
}

// Fills the file system that holds `path` with a file of that name until a write fails.
void fill_up(const std::string& path) {
  std::ofstream filler(path, std::ios::binary);
  const std::string chunk(512, 'F');
  while (filler.write(chunk.data(), static_cast<std::streamsize>(chunk.size()))) filler.flush();
}

TEST_F(WriteFaultsTest, AFullFileSystemIsReportedAsDiskFull) {
  const std::string full = dir.make_directory("FULL");
  const std::string source = dir.write("DATA.BIN", numbered_bytes(2500));
  // A write-back that needs a new page of the file system: 4096 bytes grow to 4099.
  expect_sound("write-back that grows the file", in_child([&] {
                 return with_full_file_system(full, [&] {
                   const std::string target = written(full + "/TARGET.BIN", numbered_bytes(4096));
                   fill_up(full + "/FILLER");
                   return failed_write_problems(write_back_grown(target), "Disk full", numbered_bytes(4096),
                                                {"FILLER", "TARGET.BIN"});
                 });
               }));
  expect_sound("Save as File over an existing file", in_child([&] {
                 return with_full_file_system(full, [&] {
                   const std::string target = written(full + "/OLD.TXT", "old text\r\n");
                   fill_up(full + "/FILLER");
                   return failed_write_problems(save_block_as(source, target), "Disk full", "old text\r\n",
                                                {"FILLER", "OLD.TXT"});
                 });
               }));
}

// The file size limit of the child process; SIGXFSZ ignored, so that an oversize write
// fails with EFBIG instead of killing the process.
std::string with_size_limit(rlim_t limit, const std::function<std::string()>& check) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit size_limit{limit, limit};
  if (::setrlimit(RLIMIT_FSIZE, &size_limit) != 0) {
    return std::string(kSkip) + "cannot set a file size limit: " + std::strerror(errno);
  }
  return check();
}

TEST_F(WriteFaultsTest, AFileSizeLimitIsReportedAsDiskFull) {
  const std::string data = dir.write("DATA.BIN", numbered_bytes(2500));
  const std::string text = dir.write("OLD.TXT", "old text\r\n");
  const std::vector<std::string> names = {"DATA.BIN", "OLD.TXT"};
  expect_sound("write-back past the limit", in_child([&] {
                 return with_size_limit(2500, [&] {
                   return failed_write_problems(write_back_grown(data), "Disk full", numbered_bytes(2500), names);
                 });
               }));
  expect_sound("Save as File past the limit", in_child([&] {
                 return with_size_limit(1000, [&] {
                   return failed_write_problems(save_block_as(data, text), "Disk full", "old text\r\n", names);
                 });
               }));
  EXPECT_EQ(korvex_test::difference(korvex_test::file_bytes(data), numbered_bytes(2500)), "");
  EXPECT_EQ(korvex_test::difference(korvex_test::file_bytes(text), "old text\r\n"), "");
}

}  // namespace
}  // namespace korvex
