#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/editor/write_window.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

// Root edits files in a sticky directory that another user may write to, and that user
// swaps a symbolic link to a root-only file in at the worst moment. Neither the write-back
// nor Save as File may write through that link; the root-only file keeps every byte.
namespace korvex {
namespace {

using korvex_test::difference;
using korvex_test::failed_write_problems;
using korvex_test::file_bytes;
using korvex_test::numbered_bytes;
using korvex_test::run_unprivileged;

constexpr uid_t kOther = 65534;  // the user run_unprivileged runs as

// As the other user: `path` (if there) replaced by a link to `target`. 0 when done.
int plant_link(const std::string& target, const std::string& path) {
  return run_unprivileged([&] {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return 1;
    return ::symlink(target.c_str(), path.c_str()) == 0 ? 0 : 2;
  });
}

class PlantedLinksTest : public korvex_test::WriteWindowTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root and a second user";
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.make_directory("PUB").c_str(), 01777), 0);
    ASSERT_EQ(::chmod(dir.make_directory("PRIVATE").c_str(), 0700), 0);
    secret = dir.write("PRIVATE/SECRET.BIN", secret_bytes);
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  }

  // A file of the other user in PUB.
  std::string theirs(const std::string& name, const std::string& bytes) const {
    const std::string path = dir.write("PUB/" + name, bytes);
    EXPECT_EQ(::chown(path.c_str(), kOther, kOther), 0);
    return path;
  }

  korvex_test::TempDir dir;
  const std::string secret_bytes = numbered_bytes(3000);
  std::string secret;
};

TEST_F(PlantedLinksTest, TheWriteBackRefusesALinkSwappedInAfterTheLoad) {
  const std::string doc = theirs("DOC.BIN", numbered_bytes(2500));
  int planted = -1;
  yes_to_questions = true;  // the write-back asks first, since another file is there now
  const korvex_test::WriteOutcome outcome =
      write_back_grown(doc, [&] { planted = plant_link(secret, doc); });
  ASSERT_EQ(planted, 0);
  ASSERT_FALSE(outcome.messages.empty());
  EXPECT_NE(outcome.messages.front().text.find("has changed on disk"), std::string::npos)
      << outcome.messages.front().text;
  EXPECT_EQ(failed_write_problems(outcome, "Permission denied", secret_bytes, {"DOC.BIN"}), "");
  EXPECT_EQ(difference(file_bytes(secret), secret_bytes), "");
}

TEST_F(PlantedLinksTest, SaveAsFileRefusesALinkSwappedInWhileTheNoticeShows) {
  const struct {
    const char* what;
    std::optional<std::string> old_target;  // the other user's file; nullopt: no file
    std::string link_to;                    // in PRIVATE
  } cases[] = {
      {"their file replaced by a link to the root-only file", "their text\r\n", "SECRET.BIN"},
      {"a new name planted as a link to a missing root-only file", std::nullopt, "PLANTED.TXT"},
  };
  const std::string source = dir.write("DATA.BIN", numbered_bytes(1500));
  for (const auto& c : cases) {
    const std::string target = dir.file("PUB/OUT.TXT");
    if (c.old_target) theirs("OUT.TXT", *c.old_target);
    const std::string link_to = dir.file("PRIVATE/" + c.link_to);
    int planted = -1;
    messages.clear();
    const korvex_test::WriteOutcome outcome =
        save_block_as(source, target, [&] { planted = plant_link(link_to, target); });
    ASSERT_EQ(planted, 0) << c.what;
    const std::optional<std::string> through_link =
        c.link_to == "SECRET.BIN" ? std::optional<std::string>(secret_bytes) : std::nullopt;
    EXPECT_EQ(failed_write_problems(outcome, "Permission denied", through_link, {"OUT.TXT"}), "") << c.what;
    EXPECT_EQ(difference(file_bytes(secret), secret_bytes), "") << c.what;
    EXPECT_FALSE(std::filesystem::exists(dir.file("PRIVATE/PLANTED.TXT"))) << c.what;
    std::filesystem::remove(target);
  }
}

TEST_F(PlantedLinksTest, SaveAsFileOverAFileWithTwoNamesWritesBoth) {
  const std::string source = dir.write("DATA.BIN", numbered_bytes(1500));
  const std::string target = dir.write("SAVED.TXT", "old text\r\n");
  const std::string other = dir.file("OTHER.TXT");
  ASSERT_EQ(::link(target.c_str(), other.c_str()), 0);
  const korvex_test::WriteOutcome outcome = save_block_as(source, target);
  const std::string saved = numbered_bytes(1000) + "\r\n";
  EXPECT_EQ(difference(file_bytes(target), saved), "");
  EXPECT_EQ(difference(file_bytes(other), saved), "");
  EXPECT_TRUE(std::filesystem::equivalent(target, other));
  EXPECT_EQ(outcome.messages.size(), 1u) << "the notice only";
}

}  // namespace
}  // namespace korvex
