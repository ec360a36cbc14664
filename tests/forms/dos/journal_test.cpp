#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "forms/core/errors.h"
#include "forms/dos/channels.h"
#include "forms/dos/host_fs_wrapper.h"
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

// A file system that reports the file at one device and inode as another (as when a new
// file takes the inode of one removed), and, when asked, keeps no birth times.
class IdentityFs : public HostFsWrapper {
 public:
  IdentityFs(HostFs& inner, const struct stat& shown_as, const std::string& path, bool birth_times)
      : HostFsWrapper(inner), shown_as_(shown_as), birth_times_(birth_times) {
    EXPECT_EQ(::stat(path.c_str(), &real_), 0);
  }
  int fstat(int fd, struct stat& info) override { return shown(HostFsWrapper::fstat(fd, info), info); }
  int fstatat(int dir, const std::string& name, struct stat& info, int flags) override {
    return shown(HostFsWrapper::fstatat(dir, name, info, flags), info);
  }
  int birth_time(int fd, struct timespec& born) override {
    return birth_times_ ? HostFsWrapper::birth_time(fd, born) : ENODATA;
  }

 private:
  int shown(int error, struct stat& info) const {
    if (error == 0 && info.st_dev == real_.st_dev && info.st_ino == real_.st_ino) {
      info.st_dev = shown_as_.st_dev;
      info.st_ino = shown_as_.st_ino;
    }
    return error;
  }
  struct stat shown_as_ {};
  struct stat real_ {};
  bool birth_times_;
};

// The same write in a child process ended as by kill -9 at the chosen write (counted among
// the writes from the first), `written_first` bytes into it; as "nobody" when asked, and on a
// file system that keeps no birth times when asked.
void cut_short(const std::string& path, std::size_t write, std::size_t written_first, bool unprivileged = false,
               bool birth_times = true) {
  const pid_t child = ::fork();
  if (child == 0) {
    const auto run = [&] {
      struct stat itself {};
      ::stat(path.c_str(), &itself);
      IdentityFs seen(real_host_fs(), itself, path, birth_times);
      FaultFs faults(seen);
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

// The next open, through `host`.
InterruptedWrite reopen(HostFs& host, const std::string& path) {
  DosFileSystem dos(host);
  FileChannels channels(dos, host);
  return channels.undo_interrupted_write(channels.resolve(path));
}

// The next open: true when it put the file back.
bool open_again(const std::string& path) { return reopen(real_host_fs(), path) == InterruptedWrite::kPutBack; }

bool keeps_birth_times(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct timespec born {};
  const bool kept = real_host_fs().birth_time(fd, born) == 0;
  ::close(fd);
  return kept;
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

// What happens to the file between the cut write and the next open, and what that open
// must do. A journal is named by device and inode only, and a new file often takes the
// inode of one removed: the journal goes back only into the file it was written for, as
// the cut write left it.
struct Afterwards {
  const char* what;
  std::function<void(const TempDir&)> happen;
  bool birth_times;           // the file system keeps them
  const char* opened;         // the name opened next
  InterruptedWrite expected;
  std::string bytes;          // the file opened, afterwards
  bool journal_kept;
};

TEST_F(JournalTest, AJournalGoesBackOnlyIntoTheFileItWasWrittenFor) {
  const std::string cut = "0123ABCD89";  // kOld with the write cut short four bytes in
  const auto replaced_by = [](std::string bytes) {
    return [bytes](const TempDir& temp) {
      ASSERT_EQ(::unlink(temp.file("data.bin").c_str()), 0);
      temp.write("data.bin", bytes);
    };
  };
  const auto renamed = [](const TempDir& temp) {
    ASSERT_EQ(::rename(temp.file("data.bin").c_str(), temp.file("other.bin").c_str()), 0);
  };
  const auto nothing = [](const TempDir&) {};
  const std::vector<Afterwards> table = {
      {"replaced by a new file", replaced_by("a new file"), true, "data.bin", InterruptedWrite::kNone, "a new file",
       false},
      {"replaced by a new file, no birth times", replaced_by("a new file"), false, "data.bin",
       InterruptedWrite::kChangedSince, "a new file", false},
      {"replaced by a copy of what the cut left", replaced_by(cut), true, "data.bin", InterruptedWrite::kNone, cut,
       false},
      {"written again in place by another program", [](const TempDir& temp) { temp.write("data.bin", "XYZ"); }, true,
       "data.bin", InterruptedWrite::kChangedSince, "XYZ", false},
      {"renamed", renamed, true, "other.bin", InterruptedWrite::kPutBack, kOld, false},
      {"renamed, no birth times", renamed, false, "other.bin", InterruptedWrite::kNone, cut, true},
      {"left alone, no birth times", nothing, false, "data.bin", InterruptedWrite::kPutBack, kOld, false},
  };
  for (const Afterwards& row : table) {
    SCOPED_TRACE(row.what);
    const TempDir temp;
    const std::string path = temp.write("data.bin", kOld);
    if (row.birth_times && !keeps_birth_times(path)) {
      std::cout << "skipped \"" << row.what << "\": this file system keeps no birth times\n";
      continue;
    }
    struct stat written {};
    ASSERT_EQ(::stat(path.c_str(), &written), 0);
    cut_short(path, 1, 4, false, row.birth_times);
    ASSERT_EQ(file_bytes(path), cut);
    row.happen(temp);
    const std::string opened = temp.file(row.opened);
    IdentityFs host(real_host_fs(), written, opened, row.birth_times);
    const std::string journal = temp.file(journal_name(written.st_dev, written.st_ino));
    ASSERT_TRUE(std::filesystem::exists(journal));

    EXPECT_EQ(reopen(host, opened), row.expected);
    EXPECT_EQ(file_bytes(opened), row.bytes);
    EXPECT_EQ(std::filesystem::exists(journal), row.journal_kept);
  }
}

// A journal of an earlier layout cannot be read, but it is not torn either: it stays.
TEST_F(JournalTest, AJournalOfAnotherLayoutIsLeftAlone) {
  const std::string path = temp_.write("data.bin", kOld);
  const std::string journal = temp_.write(journal_of(path), "KORVEXJ1" + std::string(56, '\0'));
  ASSERT_EQ(::chmod(journal.c_str(), 0600), 0);
  EXPECT_EQ(reopen(real_host_fs(), path), InterruptedWrite::kNone);
  EXPECT_EQ(file_bytes(path), kOld);
  EXPECT_TRUE(std::filesystem::exists(journal));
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
