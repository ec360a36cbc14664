#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "forms/core/errors.h"
#include "forms/dos/channels.h"
#include "forms/dos/journal.h"
#include "forms/dos/temporary_names.h"
#include "tests/support/dos_name.h"
#include "tests/support/fault_fs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

// What the next open does with the journal a write in place leaves when it is cut short:
// a whole one puts the file back, a torn one (cut short itself) is only removed, and one of
// another user is left alone. Where the file's directory takes no journal, the state
// directory does.
namespace forms {
namespace {

using korvex_test::dos_path_of;
using korvex_test::FaultFs;
using korvex_test::file_bytes;
using korvex_test::TempDir;

constexpr uid_t kNobody = 65534;
const std::string kOld = "0123456789";
const std::string kNew = "0123ABCDEFGHIJ";

std::vector<std::string> names_in(const std::string& directory) {
  std::vector<std::string> names;
  if (!std::filesystem::exists(directory)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The write-back of "ABCDEFGHIJ" from the fifth byte on.
void write_back(HostFs& host, const std::string& path) {
  DosFileSystem dos(host);
  FileChannels channels(dos, host);
  channels.open_binary(2, dos_path_of(path));
  for (int k = 0; k < 10; ++k) channels.put_byte(2, 5 + k, static_cast<std::uint8_t>('A' + k));
  channels.close(2);
}

// The same write in a child process ended as by kill -9 at the chosen write (counted among
// the writes from the first), `written_first` bytes into it; as "nobody" when asked.
void cut_short(const std::string& path, std::size_t write, std::size_t written_first, bool unprivileged = false) {
  const pid_t child = ::fork();
  if (child == 0) {
    const auto run = [&] {
      FaultFs faults(real_host_fs());
      std::size_t writes = 0;
      faults.on_call = [&](const std::string& kind) {
        if (kind != "pwrite" || writes++ != write) return;
        faults.die_at(faults.calls().size(), written_first);
      };
      write_back(faults, path);
      return 0;
    };
    ::_exit(unprivileged ? korvex_test::run_unprivileged(run) : run());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), FaultFs::kDied);
}

// The next open: true when it put the file back.
bool open_again(const std::string& path) {
  DosFileSystem dos(real_host_fs());
  FileChannels channels(dos, real_host_fs());
  return channels.undo_interrupted_write(channels.resolve(path));
}

class JournalTest : public testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_STATE_HOME", temp_.make_directory("state").c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_STATE_HOME"); }

  std::string journal_of(const std::string& path) const {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return journal_name(info.st_dev, info.st_ino);
  }

  TempDir temp_;
};

TEST_F(JournalTest, AWholeJournalPutsTheFileBackAndATornOneIsOnlyRemoved) {
  const std::string path = temp_.write("data.bin", kOld);
  // The journal goes out in the first write, the file's bytes in the second.
  cut_short(path, 1, 4);
  EXPECT_EQ(file_bytes(path), "0123ABCD89");
  EXPECT_EQ(names_in(temp_.path()), (std::vector<std::string>{journal_of(path), "data.bin", "state"}));
  EXPECT_TRUE(open_again(path));
  EXPECT_EQ(file_bytes(path), kOld);
  EXPECT_EQ(names_in(temp_.path()), (std::vector<std::string>{"data.bin", "state"}));
  EXPECT_FALSE(open_again(path)) << "nothing left to put back";

  cut_short(path, 0, 40);
  EXPECT_EQ(file_bytes(path), kOld) << "the file is not touched before its journal is whole";
  EXPECT_EQ(names_in(temp_.path()).size(), 3u) << "the torn journal";
  EXPECT_FALSE(open_again(path));
  EXPECT_EQ(file_bytes(path), kOld);
  EXPECT_EQ(names_in(temp_.path()), (std::vector<std::string>{"data.bin", "state"}));

  write_back(real_host_fs(), path);
  EXPECT_EQ(file_bytes(path), kNew);
  EXPECT_EQ(names_in(temp_.path()), (std::vector<std::string>{"data.bin", "state"})) << "a finished write leaves none";
}

TEST_F(JournalTest, AJournalOfAnotherUserIsLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a journal to another user";
  const std::string path = temp_.write("data.bin", kOld);
  cut_short(path, 1, 4);
  const std::string journal = temp_.file(journal_of(path));
  ASSERT_EQ(::chown(journal.c_str(), kNobody, kNobody), 0);
  EXPECT_FALSE(open_again(path));
  EXPECT_EQ(file_bytes(path), "0123ABCD89");
  EXPECT_TRUE(std::filesystem::exists(journal)) << "another user's journal is not ours to remove";
  // A journal already there stops the next write before it touches the file.
  try {
    write_back(real_host_fs(), path);
    ADD_FAILURE() << "the write went on beside another journal";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), kPathFileAccessError);
    EXPECT_NE(error.note().find(journal), std::string::npos) << error.note();
  }
  EXPECT_EQ(file_bytes(path), "0123ABCD89");
}

// A file we may write in a directory we may not: the journal goes to the state directory,
// made for the user alone, and the next open finds it there.
TEST_F(JournalTest, ADirectoryThatTakesNoJournalSendsItToTheStateDirectory) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  ASSERT_EQ(::chmod(temp_.path().c_str(), 0755), 0);
  const std::string state = temp_.file("state");
  ASSERT_EQ(::chmod(state.c_str(), 0777), 0);
  const std::string locked = temp_.make_directory("locked");
  const std::string path = temp_.write("locked/data.bin", kOld);
  ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);

  cut_short(path, 1, 4, true);
  EXPECT_EQ(file_bytes(path), "0123ABCD89");
  EXPECT_EQ(names_in(locked), std::vector<std::string>{"data.bin"});
  ASSERT_EQ(names_in(state + "/korvex"), std::vector<std::string>{journal_of(path)});
  struct stat info {};
  ASSERT_EQ(::stat((state + "/korvex").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, kNobody);
  EXPECT_EQ(korvex_test::run_unprivileged([&] { return open_again(path) ? 0 : 1; }), 0);
  EXPECT_EQ(file_bytes(path), kOld);
  EXPECT_EQ(names_in(state + "/korvex"), std::vector<std::string>{});

  EXPECT_EQ(korvex_test::run_unprivileged([&] {
              write_back(real_host_fs(), path);
              return 0;
            }),
            0);
  EXPECT_EQ(file_bytes(path), kNew);
  EXPECT_EQ(names_in(state + "/korvex"), std::vector<std::string>{});
}

// The temporaries Save as File writes beside its target carry their writer's process id and
// start time; the next Save as File into the directory removes those whose writer is gone.
TEST_F(JournalTest, TemporariesOfAGoneWriterAreRemovedByTheNextSaveAsFile) {
  const std::string temporary = temporary_name(real_host_fs(), "target.txt");
  const std::optional<TemporaryWriter> ours = writer_of(temporary);
  ASSERT_TRUE(ours.has_value()) << temporary;
  EXPECT_EQ(ours->pid, std::to_string(::getpid()));
  EXPECT_FALSE(writer_gone(real_host_fs(), *ours));
  for (const char* other : {"target.txt", ".target.txt.Ab12Cd", ".x~korvex-12-34", ".x~korvex-a-34-ABCDEF"}) {
    EXPECT_FALSE(writer_of(other).has_value()) << other;
  }
  // A writer that has ended: a child that named a temporary and went.
  const pid_t child = ::fork();
  if (child == 0) {
    const std::string name = temporary_name(real_host_fs(), "target.txt");
    temp_.write(name, "half a new file");
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  temp_.write(temporary, "ours, still being written");
  std::vector<std::string> before = names_in(temp_.path());
  ASSERT_EQ(before.size(), 3u);

  DosFileSystem dos(real_host_fs());
  FileChannels channels(dos, real_host_fs());
  channels.open_output(1, dos_path_of(temp_.file("TARGET.TXT")));
  channels.print_line(1, "saved");
  channels.close(1);
  EXPECT_EQ(names_in(temp_.path()), (std::vector<std::string>{temporary, "TARGET.TXT", "state"}));
}

}  // namespace
}  // namespace forms
