#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "forms/core/errors.h"
#include "forms/dos/channels.h"
#include "tests/support/dos_name.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

// Writes through symbolic links as root: a link is followed for writing only when it
// belongs to us or to the owner of its directory, a missing file is never created through
// one, and Save as File over a file with several names keeps every name on it.
namespace forms {
namespace {

using korvex_test::dos_path_of;
using korvex_test::error_of;
using korvex_test::file_exists;
using korvex_test::read_file;
using korvex_test::TempDir;

constexpr uid_t kOther = 65534;  // another user, unprivileged
constexpr const char* kSecret = "root only";

class LinkRules : public testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "links of another user can only be made as root";
    ASSERT_EQ(::chmod(temp_.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(temp_.make_directory("private").c_str(), 0700), 0);
    secret_ = temp_.file("private/secret");
    reset_secret();
  }

  void reset_secret() const {
    temp_.write("private/secret", kSecret);
    ASSERT_EQ(::chmod(secret_.c_str(), 0600), 0);
  }

  // A directory of `owner` with `mode`, and in it a link "link" to `target` of `link_owner`.
  std::string link_in(const std::string& directory, uid_t owner, mode_t mode, const std::string& target,
                      uid_t link_owner) const {
    const std::string path = temp_.make_directory(directory);
    EXPECT_EQ(::chown(path.c_str(), owner, owner), 0);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0);
    const std::string link = path + "/link";
    EXPECT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(::lchown(link.c_str(), link_owner, link_owner), 0);
    return link;
  }

  TempDir temp_;
  std::string secret_;
  DosFileSystem dos_{real_host_fs()};
  FileChannels channels_{dos_, real_host_fs()};
};

void write_back_abc(FileChannels& channels, const std::string& dos_name) {
  channels.open_binary(2, dos_name);
  for (std::int64_t p = 1; p <= 3; ++p) channels.put_byte(2, p, static_cast<std::uint8_t>('a' + p - 1));
  channels.close(2);
}

void save_abc(FileChannels& channels, const std::string& dos_name) {
  channels.open_output(1, dos_name);
  channels.print_line(1, "abc");
  channels.close(1);
}

TEST_F(LinkRules, WritesFollowOnlyLinksOfOursOrOfTheDirectorysOwner) {
  const struct {
    const char* what;
    uid_t directory_owner;
    mode_t directory_mode;
    uid_t link_owner;
    bool followed;
  } cases[] = {
      {"our link in a sticky directory", 0, 01777, 0, true},
      {"another's link in our sticky directory", 0, 01777, kOther, false},
      {"another's link in our plain directory", 0, 0777, kOther, false},
      {"another's link in that user's directory", kOther, 0755, kOther, true},
  };
  const struct {
    const char* what;
    void (*write)(FileChannels&, const std::string&);
    std::string written;
  } writes[] = {{"write-back", write_back_abc, "abct only"}, {"Save as File", save_abc, "abc\r\n"}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string link = link_in("d" + std::to_string(n++), c.directory_owner, c.directory_mode, secret_, c.link_owner);
    for (const auto& w : writes) {
      reset_secret();
      const int error = error_of([&] { w.write(channels_, dos_path_of(link)); });
      EXPECT_EQ(error, c.followed ? 0 : kPermissionDenied) << c.what << ", " << w.what;
      EXPECT_EQ(read_file(secret_), c.followed ? w.written : kSecret) << c.what << ", " << w.what;
      EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.what << ", " << w.what;
      channels_.discard_all();
    }
    // Reading follows any link: only writes are held back.
    reset_secret();
    channels_.open_binary(1, dos_path_of(link));
    EXPECT_EQ(channels_.get_byte(1, 1), 'r') << c.what;
    channels_.close(1);
  }
}

TEST_F(LinkRules, ALinkOfAnotherUserAnywhereOnTheWayHoldsTheWriteBack) {
  const std::string inner = link_in("sticky", 0, 01777, secret_, kOther);
  const std::string outer = link_in("ours", 0, 0755, inner, 0);
  EXPECT_EQ(error_of([&] { write_back_abc(channels_, dos_path_of(outer)); }), kPermissionDenied);
  EXPECT_EQ(error_of([&] { save_abc(channels_, dos_path_of(outer)); }), kPermissionDenied);
  EXPECT_EQ(read_file(secret_), kSecret);
}

// The rule holds at every directory of the path, not only at its last name: another user's
// link to the private directory, standing for a directory of the path, is followed to read
// but takes no write.
TEST_F(LinkRules, ALinkOfAnotherUserAsADirectoryOfThePathTakesNoWrite) {
  const std::string link = link_in("sticky", 0, 01777, temp_.file("private"), kOther);
  const std::string through = dos_path_of(link + "/secret");
  EXPECT_EQ(error_of([&] { write_back_abc(channels_, through); }), kPermissionDenied);
  channels_.discard_all();
  EXPECT_EQ(error_of([&] { save_abc(channels_, through); }), kPermissionDenied);
  EXPECT_EQ(error_of([&] { save_abc(channels_, dos_path_of(link + "/new")); }), kPermissionDenied);
  EXPECT_EQ(read_file(secret_), kSecret);
  EXPECT_FALSE(file_exists(temp_.file("private/new")));
  channels_.open_binary(1, through);
  EXPECT_EQ(channels_.get_byte(1, 1), 'r');
  channels_.close(1);
}

// The other user swaps a directory of the path ("mv sub old && ln -s private sub" in a
// world-writable directory) after the path was resolved: the held directory still takes the
// write, and the private directory gets nothing.
TEST_F(LinkRules, ADirectorySwappedAfterTheResolutionRedirectsNoWrite) {
  const std::string pub = temp_.make_directory("pub");
  ASSERT_EQ(::chmod(pub.c_str(), 0777), 0);
  const auto swap = [&] {
    return korvex_test::run_unprivileged([&] {
      if (::rename((pub + "/sub").c_str(), (pub + "/old").c_str()) != 0) return 1;
      return ::symlink(temp_.file("private").c_str(), (pub + "/sub").c_str()) == 0 ? 0 : 2;
    });
  };
  const struct {
    const char* what;
    bool save;
    bool swap_after_open;  // between the open and the close, else between the resolution and the open
  } cases[] = {
      {"write-back, swapped before the open", false, false},
      {"write-back, swapped before the close", false, true},
      {"Save as File, swapped before the open", true, false},
      {"Save as File, swapped before the close", true, true},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(pub + "/old");
    std::filesystem::remove(pub + "/sub");
    temp_.make_directory("pub/sub");
    temp_.write("pub/sub/secret", "the old text");
    reset_secret();
    const FilePlace place = channels_.place_for(dos_path_of(pub + "/sub/secret"));
    if (!c.swap_after_open) {
      ASSERT_EQ(swap(), 0) << c.what;
    }
    if (c.save) {
      channels_.open_output_at(1, place);
      channels_.print_line(1, "abc");
    } else {
      channels_.open_binary_at(2, place);
      for (std::int64_t p = 1; p <= 3; ++p) channels_.put_byte(2, p, static_cast<std::uint8_t>('a' + p - 1));
    }
    if (c.swap_after_open) {
      ASSERT_EQ(swap(), 0) << c.what;
    }
    channels_.close(c.save ? 1 : 2);
    EXPECT_EQ(read_file(pub + "/old/secret"), c.save ? "abc\r\n" : "abc old text") << c.what;
    EXPECT_EQ(read_file(secret_), kSecret) << c.what;
  }
}

TEST_F(LinkRules, NoFileIsCreatedThroughADanglingLink) {
  const std::string planted = temp_.file("private/planted");
  const std::string ours = link_in("ours", 0, 0755, planted, 0);
  const std::string theirs = link_in("theirs", 0, 01777, planted, kOther);
  // The binary open (Open File, Next, Prev, the write-back) never creates through a link.
  EXPECT_EQ(error_of([&] { channels_.open_binary(1, dos_path_of(ours)); }), kPathFileAccessError);
  EXPECT_EQ(error_of([&] { channels_.open_binary(1, dos_path_of(theirs)); }), kPathFileAccessError);
  EXPECT_FALSE(channels_.is_open(1));
  EXPECT_EQ(error_of([&] { save_abc(channels_, dos_path_of(theirs)); }), kPermissionDenied);
  EXPECT_FALSE(file_exists(planted));
  // Save as File through our own link makes the file it names.
  save_abc(channels_, dos_path_of(ours));
  EXPECT_EQ(read_file(planted), "abc\r\n");
}

TEST_F(LinkRules, SaveAsFileKeepsEveryNameAndDropsSetIdBits) {
  const struct {
    const char* what;
    bool second_name;
    mode_t mode;
    mode_t mode_after;
  } cases[] = {
      {"two names", true, 0640, 0640},
      {"two names, set-user-ID", true, 04755, 0755},
      {"one name, set-user-ID and set-group-ID", false, 06755, 0755},
      {"two names, set-group-ID", true, 02750, 0750},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "f" + std::to_string(n++);
    const std::string first = temp_.write(name, std::string(5000, 'o'));
    const std::string second = temp_.file(name + ".second");
    if (c.second_name) {
      ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
    }
    ASSERT_EQ(::chmod(first.c_str(), c.mode), 0);
    save_abc(channels_, dos_path_of(first));
    EXPECT_EQ(read_file(first), "abc\r\n") << c.what;
    struct stat info {};
    ASSERT_EQ(::stat(first.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.mode_after) << c.what;
    if (!c.second_name) continue;
    EXPECT_EQ(read_file(second), "abc\r\n") << c.what;
    EXPECT_EQ(info.st_nlink, 2u) << c.what;
  }
}

}  // namespace
}  // namespace forms
