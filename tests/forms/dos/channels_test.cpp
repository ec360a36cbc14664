/*
 * Checks numbered file channels against real files in a temporary directory, one per test. Binary
 * channels read and write single bytes at positions counted from 1 and hold their writes back
 * until close; output channels collect lines and replace their target at close. Discarding a
 * channel drops its pending writes. Where a test must count system calls or make one fail, it puts
 * a FaultFs between the channels and the real file system. Such tests reset its record just before
 * the step they measure, so that call indexes count from there.
 */
#include "forms/dos/channels.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "forms/core/errors.h"
#include "tests/support/dos_name.h"
#include "tests/support/fault_fs.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace forms {
namespace {

using korvex_test::dos_path_of;
using korvex_test::FaultFs;
using korvex_test::read_file;
using korvex_test::TempDir;

using korvex_test::error_of;

// Sorted, because a directory is listed in no particular order. Comparing the whole list also
// shows leftover temporary files or journals.
std::vector<std::string> names_in(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Compares whole names, so counting "open" would not count "openat".
std::size_t count_of(const std::vector<std::string>& calls, std::string_view kind) {
  return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), kind));
}

// Members are built in the order they are declared and destroyed in reverse, so the directory
// exists before the channels and outlives them.
class Channels : public testing::Test {
 protected:
  // Tests name files the DOS way through this, and look at the result through the host path from
  // temp_.
  std::string dos(std::string_view relative) const { return dos_path_of(temp_.file(relative)); }

  TempDir temp_;
  DosFileSystem dos_{real_host_fs()};
  FileChannels channels_{dos_, real_host_fs()};
};

// End of file tells how the last read went, not where the next one would start: reading the last
// byte, 3, leaves it false, and only the read of byte 4 sets it.
TEST_F(Channels, ReadsGiveZeroAndEndOfFilePastTheEnd) {
  temp_.write("abc.bin", "abc");
  channels_.open_binary(1, dos("abc.bin"));
  EXPECT_FALSE(channels_.end_of_file(1));
  EXPECT_EQ(channels_.length(1), 3);
  EXPECT_EQ(channels_.get_byte(1, 3), 'c');
  EXPECT_FALSE(channels_.end_of_file(1));
  EXPECT_EQ(channels_.get_byte(1, 4), 0);
  EXPECT_TRUE(channels_.end_of_file(1));
  EXPECT_EQ(channels_.get_byte(1, 1), 'a');
  EXPECT_FALSE(channels_.end_of_file(1)) << "a read that finds a byte clears end of file";
  channels_.close(1);
  EXPECT_FALSE(channels_.is_open(1));
  EXPECT_EQ(read_file(temp_.file("abc.bin")), "abc");
}

// Reading a run of bytes at once gives what reading them one by one gives: across the read
// buffer's blocks, up to the end, and with written bytes and the gap they leave past it.
TEST_F(Channels, AReadOfManyBytesGivesWhatByteByByteReadsGive) {
  std::string contents;
  // The pattern repeats every 251 bytes, which divides no power of two, so bytes taken from the
  // wrong buffer block would not match.
  for (int i = 0; i < 9000; ++i) contents.push_back(static_cast<char>(i * 7 % 251));
  temp_.write("many.bin", contents);
  struct Run {
    std::int64_t position;
    std::size_t count;
  };
  // The runs cover a start inside the file, a crossing of its end and starts beyond it. From 8500
  // there are 501 bytes left, or 541 once the write at 9040 has made the file longer.
  const Run runs[] = {{1, 1000}, {4000, 1000}, {8193, 900}, {8500, 1000}, {9000, 5}, {9001, 3}, {9050, 2},
                      {1, 0}};
  for (const bool with_writes : {false, true}) {
    channels_.open_binary(1, dos("many.bin"));
    if (with_writes) {
      channels_.put_byte(1, 4500, 'w');
      channels_.put_byte(1, 9040, 'x');  // past the end: 9001 to 9039 read as 0
    }
    for (const Run& run : runs) {
      std::string one_by_one;
      bool ended = false;
      // Stops at the first read past the end, whose 0 is not part of the contents.
      for (std::size_t i = 0; i < run.count && !ended; ++i) {
        const std::uint8_t byte = channels_.get_byte(1, run.position + static_cast<std::int64_t>(i));
        ended = channels_.end_of_file(1);
        if (!ended) one_by_one.push_back(static_cast<char>(byte));
      }
      // Text already in the string shows that get_bytes appends and does not replace.
      std::string at_once = "kept";
      EXPECT_EQ(channels_.get_bytes(1, run.position, run.count, at_once), one_by_one.size()) << run.position;
      EXPECT_EQ(at_once, "kept" + one_by_one) << run.position << " writes " << with_writes;
      // End of file is set exactly when fewer bytes came than were asked for. The empty run comes
      // right after one that may have ended past the file, so even a read of no bytes must clear
      // the flag.
      EXPECT_EQ(channels_.end_of_file(1), one_by_one.size() < run.count) << run.position;
    }
    // Frees channel 1 for the next pass, as opening a channel already in use is an error, and
    // drops the pending writes.
    channels_.discard_all();
  }
}

TEST_F(Channels, BinaryOpenCreatesAMissingFileEmpty) {
  channels_.open_binary(2, dos("new.bin"));
  EXPECT_EQ(channels_.length(2), 0);
  EXPECT_EQ(channels_.get_byte(2, 1), 0);
  EXPECT_TRUE(channels_.end_of_file(2));
  channels_.close(2);
  // The name was given in small letters, but a newly created file gets it in capitals.
  EXPECT_EQ(names_in(temp_.path()), std::vector<std::string>{"NEW.BIN"});
  EXPECT_EQ(read_file(temp_.file("NEW.BIN")), "");
}

TEST_F(Channels, WritesReachTheFileOnlyAtClose) {
  const std::string path = temp_.write("data.bin", "0123456789");
  channels_.open_binary(2, dos("data.bin"));
  channels_.put_byte(2, 3, 'X');
  // Two past the old end: the file becomes 12 bytes long and byte 11 is a gap that reads as 0.
  channels_.put_byte(2, 12, 'Y');
  EXPECT_EQ(read_file(path), "0123456789");
  EXPECT_EQ(channels_.get_byte(2, 3), 'X') << "reads see earlier writes";
  EXPECT_EQ(channels_.length(2), 12);
  EXPECT_EQ(channels_.get_byte(2, 11), 0);
  EXPECT_FALSE(channels_.end_of_file(2)) << "the gap before a write past the end is inside the file";
  EXPECT_EQ(channels_.get_byte(2, 13), 0);
  EXPECT_TRUE(channels_.end_of_file(2));
  channels_.close(2);
  // The length is given because the gap's zero byte would otherwise end the literal.
  EXPECT_EQ(read_file(path), std::string("01X3456789\0Y", 12));
}

// The way back of an earlier write: bytes put back and the file cut to its old length.
TEST_F(Channels, ACutShortensTheFileAfterTheWritesAtClose) {
  const std::string path = temp_.write("data.bin", "0123456789");
  channels_.open_binary(2, dos("data.bin"));
  channels_.put_byte(2, 6, 'X');
  // A cut takes the new length, not a position: bytes 1 to 7 stay, with the pending write at 6
  // among them.
  channels_.cut(2, 7);
  EXPECT_EQ(channels_.length(2), 7);
  EXPECT_EQ(read_file(path), "0123456789");
  channels_.close(2);
  EXPECT_EQ(read_file(path), "01234X6");
  channels_.open_binary(2, dos("data.bin"));
  channels_.cut(2, 20);  // longer than the file: nothing to cut
  channels_.close(2);
  EXPECT_EQ(read_file(path), "01234X6");
  EXPECT_EQ(error_of([&] {
              channels_.open_binary(2, dos("data.bin"));
              channels_.cut(2, -1);
            }),
            kIllegalFunctionCall);
  // The channel was opened inside the lambda above, so it is dropped here.
  channels_.discard(2);
}

TEST_F(Channels, DiscardedChannelsWriteNothing) {
  const std::string path = temp_.write("keep.bin", "old");
  channels_.open_binary(1, dos("keep.bin"));
  channels_.put_byte(1, 1, 'N');
  channels_.discard(1);
  channels_.open_output(2, dos("keep.bin"));
  channels_.print_line(2, "new");
  channels_.open_output(3, dos("never.txt"));
  {
    // Never closed or discarded by a call: going out of scope must drop its write as well.
    FileChannels scoped(dos_, real_host_fs());
    scoped.open_binary(1, dos("keep.bin"));
    scoped.put_byte(1, 2, 'N');
  }
  channels_.discard_all();
  EXPECT_EQ(read_file(path), "old");
  EXPECT_EQ(names_in(temp_.path()), std::vector<std::string>{"keep.bin"});
}

TEST_F(Channels, BlockReadsAndWriteBacksTakeFewCalls) {
  temp_.write("big.bin", std::string(5000, 'x'));
  FaultFs counting(real_host_fs());
  FileChannels channels(dos_, counting);
  channels.open_binary(2, dos("big.bin"));
  // Leaves the calls made by the open out of the count.
  counting.reset();
  // 1001 single-byte reads may cost two calls at the most, as they are served from blocks already
  // read.
  for (std::int64_t p = 1001; p <= 2001; ++p) channels.get_byte(2, p);
  EXPECT_LE(count_of(counting.calls(), "pread"), 2u);
  // 1002 neighbouring bytes, the last two past the old end of 5000, so the one run both overwrites
  // and lengthens the file.
  for (std::int64_t p = 4001; p <= 5002; ++p) channels.put_byte(2, p, 'y');
  counting.reset();
  channels.close(2);
  EXPECT_EQ(count_of(counting.calls(), "pwrite"), 2u) << "the journal in one write, one contiguous run in one more";
  // The journal and its name, the file, and the journal's removal.
  EXPECT_EQ(count_of(counting.calls(), "fsync"), 4u);
  EXPECT_EQ(read_file(temp_.file("big.bin")), std::string(4000, 'x') + std::string(1002, 'y'));
}

// A block read of a 44-byte file read its bytes, found the end, then filled the cache
// again from the same place to look past the end: every byte went through pread twice.
TEST_F(Channels, TheEndOfAFileIsReadOnce) {
  temp_.write("short.txt", std::string(44, 's'));
  FaultFs counting(real_host_fs());
  FileChannels channels(dos_, counting);
  channels.open_binary(1, dos("short.txt"));
  counting.reset();
  std::string block;
  // Asks for far more than the file holds, so that this call meets the end. The read of byte 45
  // below must then be answered without another pread.
  EXPECT_EQ(channels.get_bytes(1, 1, 1000, block), 44u);
  EXPECT_EQ(channels.get_byte(1, 45), 0);
  EXPECT_TRUE(channels.end_of_file(1));
  EXPECT_EQ(count_of(counting.calls(), "pread"), 2u) << "one read of the bytes, one that finds the end";
  channels.close(1);
}

TEST_F(Channels, OnlyRegularFilesOpenAndNothingBlocks) {
  temp_.make_directory("dir");
  // Opening a FIFO normally waits for a process at the other end, so an open that did not guard
  // against this would hang the test.
  ASSERT_EQ(::mkfifo(temp_.file("fifo").c_str(), 0644), 0);
  const struct {
    std::string name;
    bool output;
  } cases[] = {
      {dos("dir"), false}, {dos("fifo"), false}, {"C:\\DEV\\NULL", false},
      {dos("dir"), true},  {dos("fifo"), true},  {"C:\\DEV\\NULL", true},
  };
  for (const auto& c : cases) {
    const int error = error_of([&] {
      if (c.output) {
        channels_.open_output(1, c.name);
      } else {
        channels_.open_binary(1, c.name);
      }
    });
    EXPECT_EQ(error, kPathFileAccessError) << c.name << (c.output ? " output" : " binary");
    EXPECT_FALSE(channels_.is_open(1)) << c.name;
  }
  // Refused output opens must leave no temporary file behind.
  EXPECT_EQ(names_in(temp_.path()), (std::vector<std::string>{"dir", "fifo"}));
  // Output replaces its target, so this makes sure the device has not been turned into a plain
  // file.
  struct stat info {};
  ASSERT_EQ(::stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(Channels, OpenFallsBackAndReportsTheFirstError) {
  temp_.write("file.bin", "ab");
  FaultFs faults(real_host_fs());
  FileChannels channels(dos_, faults);
  // Finds which call to fail by doing one undisturbed open and searching its record. The index
  // holds for later opens only if they make the same calls after a reset.
  const auto first_open = [&] {
    faults.reset();
    channels.open_binary(1, dos("file.bin"));
    channels.discard(1);
    // The first open of the file itself, after the opens that walk its path.
    const auto& calls = faults.calls();
    std::size_t opens = 0;
    std::size_t index = 0;
    for (; index < calls.size(); ++index) {
      if (calls[index] != "open" && calls[index] != "openat") continue;
      // O_PATH opens only walk the path. The flags are recorded per open, not per call, so opens
      // advances for open and openat alone.
      if ((faults.open_flags().at(opens++) & O_PATH) == 0) break;
    }
    faults.reset();
    return index;
  };
  const std::size_t open = first_open();

  // Failing the first try leaves the second, which opens for writing only: the read is refused but
  // the write arrives.
  faults.fail_call(open, EACCES);
  channels.open_binary(1, dos("file.bin"));
  EXPECT_EQ(error_of([&] { channels.get_byte(1, 1); }), kPathFileAccessError) << "write-only";
  channels.put_byte(1, 1, 'W');
  channels.close(1);
  EXPECT_EQ(read_file(temp_.file("file.bin")), "Wb");

  faults.reset();
  // With the first two tries failing, the third opens for reading only.
  faults.fail_call(open, EACCES);
  faults.fail_call(open + 1, EACCES);
  channels.open_binary(1, dos("file.bin"));
  EXPECT_EQ(channels.get_byte(1, 2), 'b');
  EXPECT_EQ(error_of([&] { channels.put_byte(1, 1, 'R'); }), kPermissionDenied) << "read-only";
  channels.close(1);

  faults.reset();
  // All three tries fail for different reasons. The result must be the one for EROFS, not for the
  // full disk or the device error that came later.
  faults.fail_call(open, EROFS);
  faults.fail_call(open + 1, ENOSPC);
  faults.fail_call(open + 2, EIO);
  EXPECT_EQ(error_of([&] { channels.open_binary(1, dos("file.bin")); }), kPermissionDenied);
  EXPECT_FALSE(channels.is_open(1));
}

// Opened for reading alone, nothing falls back to a write-mode open, and nothing is created.
TEST_F(Channels, AReadOnlyOpenNeverWritesNorCreates) {
  const std::string path = temp_.write("file.bin", "ab");
  FaultFs faults(real_host_fs());
  FileChannels channels(dos_, faults);
  channels.open_binary_read_only(1, channels.resolve(path));
  EXPECT_EQ(channels.get_byte(1, 2), 'b');
  EXPECT_EQ(error_of([&] { channels.put_byte(1, 1, 'R'); }), kPermissionDenied);
  channels.close(1);

  faults.reset();
  // Opens for reading now fail until this is set back to 0, which is where an ordinary binary open
  // would try writing only.
  faults.refuse_reading(EACCES);
  EXPECT_EQ(error_of([&] { channels.open_binary_read_only(1, channels.resolve(path)); }), kPermissionDenied)
      << "no write-only open instead";
  faults.refuse_reading(0);
  EXPECT_EQ(error_of([&] { channels.open_binary_read_only(1, channels.resolve(temp_.file("missing.bin"))); }), kFileNotFound);
  EXPECT_FALSE(channels.is_open(1));
  // O_RDONLY is zero, so this demands that neither a write mode nor O_CREAT was asked for.
  for (const int flags : faults.open_flags()) EXPECT_EQ(flags & (O_ACCMODE | O_CREAT), O_RDONLY) << flags;
  EXPECT_EQ(names_in(temp_.path()), std::vector<std::string>{"file.bin"});
  EXPECT_EQ(read_file(path), "ab");
}

// The same rules with real permissions: a missing file in a directory we may not write
// fails to be created (EACCES) before the other opens find nothing (ENOENT).
TEST_F(Channels, PermissionsDecideTheOpenMode) {
  temp_.write("locked.bin", "L");
  ASSERT_EQ(::chmod(temp_.file("locked.bin").c_str(), 0444), 0);
  // Without write permission on the directory no file can be created in it. The mode is put back
  // below so that the directory can be emptied again.
  ASSERT_EQ(::chmod(temp_.path().c_str(), 0555), 0);
  // Permission bits do not hold root back, so the checks must run without its rights.
  const int result = korvex_test::run_unprivileged([this] {
    FileChannels channels(dos_, real_host_fs());
    const int missing = error_of([&] { channels.open_binary(1, dos("missing.bin")); });
    channels.open_binary(2, dos("locked.bin"));
    const bool reads = channels.get_byte(2, 1) == 'L';
    const int put = error_of([&] { channels.put_byte(2, 1, 'x'); });
    // One bit per check, so a result other than 7 tells which failed: 5 would mean that the read
    // did not work.
    return (missing == kPermissionDenied ? 1 : 0) | (reads ? 2 : 0) | (put == kPermissionDenied ? 4 : 0);
  });
  ::chmod(temp_.path().c_str(), 0700);
  EXPECT_EQ(result, 7);
}

// A write-back that grows the file failed its sync, and the truncate that should have
// undone the growth failed too: the error must say that the file is now longer, and the
// next open of the file must cut it back from the journal left for it.
TEST_F(Channels, AGrowthThatCannotBeUndoneSaysTheFileIsLongerUntilItIsOpenedAgain) {
  const std::string path = temp_.write("grow.bin", "0123456789");
  FaultFs faults(real_host_fs());
  FileChannels channels(dos_, faults);
  // Overwrites bytes 9 and 10 and adds four more, making 14. The reset at the end leaves only the
  // calls of the close in the record.
  const auto grow = [&] {
    channels.open_binary(2, dos("grow.bin"));
    for (std::int64_t p = 9; p <= 14; ++p) channels.put_byte(2, p, 'N');
    faults.reset();
  };
  // A rehearsal without faults, whose record shows at which index the file's own sync comes.
  grow();
  channels.close(2);
  const std::vector<std::string> clean = faults.calls();
  // The sync of the file itself: the first after its write, the last write of the close.
  const auto last_write = std::find(clean.rbegin(), clean.rend(), "pwrite");
  // base() of the reverse iterator points just after the last pwrite, so the search starts there
  // and skips the journal's earlier syncs.
  const auto sync = std::find(last_write.base(), clean.end(), "fsync");
  ASSERT_NE(sync, clean.end());
  // Back to ten bytes, so that the second close makes the same calls as the first and the index
  // still fits.
  temp_.write("grow.bin", "0123456789");

  grow();
  faults.fail_call(static_cast<std::size_t>(sync - clean.begin()), EIO);
  faults.fail_every("ftruncate", EIO);
  std::string note;
  // Caught by hand because error_of gives only the number, and the note is checked too.
  try {
    channels.close(2);
    ADD_FAILURE() << "the close reported no error";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), kDeviceIoError);
    note = error.note();
  }
  EXPECT_EQ(note,
            "The file could not be cut back to its old length of 10 bytes and is now longer than before; KORVEX puts "
            "it back as it was when it next opens the file");
  EXPECT_EQ(read_file(path), "0123456789NNNN") << "the old bytes are back, the growth stays";
  // Goes through channels_, which uses the real file system, so the truncate that kept failing
  // above now works.
  EXPECT_EQ(channels_.undo_interrupted_write(channels_.place_for(dos("grow.bin"))), InterruptedWrite::kPutBack);
  EXPECT_EQ(read_file(path), "0123456789");
  EXPECT_EQ(names_in(temp_.path()), std::vector<std::string>{"grow.bin"}) << "the journal is gone";
}

TEST_F(Channels, PositionsPastFourGibibytes) {
  constexpr std::int64_t k4G = 4294967296;
  const std::string path = temp_.write("sparse.bin", "");
  // Extends the file without writing data, so the test needs hardly any disk space.
  ASSERT_EQ(::truncate(path.c_str(), k4G + 16), 0);
  channels_.open_binary(2, dos("sparse.bin"));
  EXPECT_EQ(channels_.length(2), k4G + 16);
  EXPECT_EQ(channels_.get_byte(2, k4G), 0);
  EXPECT_FALSE(channels_.end_of_file(2));
  // Positions count from 1, so this is the last offset that fits in 32 bits and the next write is
  // the first that does not.
  channels_.put_byte(2, k4G, 'A');
  channels_.put_byte(2, k4G + 1, 'B');
  channels_.put_byte(2, k4G + 17, 'C');
  EXPECT_EQ(channels_.get_byte(2, k4G + 1), 'B');
  EXPECT_EQ(channels_.length(2), k4G + 17);
  channels_.close(2);

  std::ifstream in(path, std::ios::binary);
  char start = 'x';
  in.read(&start, 1);
  // Cut to 32 bits, the offset of 'B' would be 0 and the letter would stand here.
  EXPECT_EQ(start, '\0') << "no position wrapped to the start";
  std::string around(3, ' ');
  // Stream offsets count from 0, so this is position k4G, where 'A' was written.
  in.seekg(k4G - 1);
  in.read(around.data(), 3);
  EXPECT_EQ(around, std::string("AB\0", 3));
  in.seekg(k4G + 16);
  EXPECT_EQ(in.get(), 'C');
  EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(k4G + 17));
}

TEST_F(Channels, OutputReplacesAFileKeepingItsMode) {
  const std::string path = temp_.write("out.txt", "old contents");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  channels_.open_output(1, dos("out.txt"));
  channels_.print_line(1, "new");
  channels_.print_line(1, "");
  EXPECT_EQ(read_file(path), "old contents") << "nothing touches the target before close";
  channels_.close(1);
  EXPECT_EQ(read_file(path), "new\r\n\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type and keeps the permission bits. Replacing the file must not give
  // it the default mode of a new one.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(names_in(temp_.path()), std::vector<std::string>{"out.txt"});
}

TEST_F(Channels, OutputFollowsSymlinksToTheFileTheyName) {
  temp_.make_directory("real");
  const std::string target = temp_.write("real/target.txt", "old");
  ASSERT_EQ(::symlink("real/target.txt", temp_.file("hop").c_str()), 0);
  // The first link is relative and counts from its own directory, the second is absolute, so the
  // chain needs both kinds followed.
  ASSERT_EQ(::symlink(temp_.file("hop").c_str(), temp_.file("link.txt").c_str()), 0);
  // Names a file that does not exist yet: output must create it in real and leave the link alone.
  ASSERT_EQ(::symlink("real/absent.txt", temp_.file("dangling.txt").c_str()), 0);
  channels_.open_output(1, dos("link.txt"));
  channels_.print_line(1, "via link");
  channels_.close(1);
  channels_.open_output(1, dos("dangling.txt"));
  channels_.print_line(1, "made");
  channels_.close(1);
  EXPECT_EQ(read_file(target), "via link\r\n");
  EXPECT_EQ(read_file(temp_.file("real/absent.txt")), "made\r\n");
  // Replacing the link itself would also have given the right contents when read by that name, so
  // the links are checked too.
  EXPECT_TRUE(std::filesystem::is_symlink(temp_.file("link.txt")));
  EXPECT_TRUE(std::filesystem::is_symlink(temp_.file("hop")));
  EXPECT_EQ(names_in(temp_.path()), (std::vector<std::string>{"dangling.txt", "hop", "link.txt", "real"}));
  EXPECT_EQ(names_in(temp_.file("real")), (std::vector<std::string>{"absent.txt", "target.txt"}));
}

TEST_F(Channels, NewOutputFileGetsTheUmaskMode) {
  // A new file asks for mode 0666, and taking away 027 leaves 0640. The mask belongs to the whole
  // process, so it is restored after the close.
  const mode_t saved = ::umask(027);
  channels_.open_output(1, dos("fresh.txt"));
  channels_.print_line(1, "x");
  channels_.close(1);
  ::umask(saved);
  struct stat info {};
  ASSERT_EQ(::stat(temp_.file("FRESH.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(read_file(temp_.file("FRESH.TXT")), "x\r\n");
}

// Channel 1 stays open as binary and channel 2 as output through all the cases, which run in order
// and rely on that. Valid numbers end at 255: channels 0 and 256 are refused by number, while 255
// fails only because it is not open.
TEST_F(Channels, ChannelNumbersPositionsAndModes) {
  temp_.write("f.bin", "f");
  channels_.open_binary(1, dos("f.bin"));
  channels_.open_output(2, dos("o.txt"));
  const struct {
    std::function<void()> step;
    // The expected error number, with 0 for a step that must succeed, such as closing a channel
    // that is not open.
    int number;
    std::string what;
  } cases[] = {
      {[&] { channels_.open_binary(0, dos("f.bin")); }, kBadFileNameOrNumber, "channel 0"},
      {[&] { channels_.open_output(256, dos("f.bin")); }, kBadFileNameOrNumber, "channel 256"},
      {[&] { channels_.open_binary(1, dos("f.bin")); }, kBadFileNameOrNumber, "already open"},
      {[&] { channels_.get_byte(3, 1); }, kBadFileNameOrNumber, "read unopened"},
      {[&] { channels_.length(255); }, kBadFileNameOrNumber, "length unopened"},
      {[&] { channels_.get_byte(1, 0); }, kIllegalFunctionCall, "read position 0"},
      {[&] { channels_.put_byte(1, -5, 'x'); }, kIllegalFunctionCall, "write position -5"},
      {[&] { channels_.print_line(1, "x"); }, kBadFileNameOrNumber, "print to binary"},
      {[&] { channels_.get_byte(2, 1); }, kBadFileNameOrNumber, "read output"},
      {[&] { channels_.close(7); }, 0, "close unopened"},
      {[&] { channels_.open_binary(4, dos("nosuch\\f.bin")); }, kPathNotFound, "missing directory"},
      {[&] { channels_.open_output(4, dos("bad name")); }, kBadFileName, "blank in a new name"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.step), c.number) << c.what;
  // The two failed opens of channel 4 must leave it free.
  EXPECT_FALSE(channels_.is_open(4));
}

}  // namespace
}  // namespace forms
