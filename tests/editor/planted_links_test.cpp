#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/editor/write_window.h"
#include "tests/support/message_in_front.h"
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

// The other user swaps a directory of the path for a link to a root-only directory: "mv SUB
// OLD && ln -s ROOTONLY SUB" in the world-writable PUB, at the load, while a question of
// the write-back waits, or while Save as File's notice shows. Every write must land in the
// directory the load (or the Save dialog) resolved, now PUB/OLD, and ROOTONLY must keep
// every byte and have no new name.
TEST_F(PlantedLinksTest, ASwappedDirectoryOfThePathRedirectsNoWrite) {
  enum class Swap { kBeforeTheLoad, kAsTheLoadStarts, kDuringTheLoad, kAtTheChangedQuestion, kAtTheBlockQuestion, kAtTheMissingQuestion,
                    kAtTheNotice, kAtTheNoticeOfANewName };
  const struct {
    const char* what;
    Swap swap;
    bool written;  // the write goes through (into OLD); else it is refused
  } cases[] = {
      {"swapped before the load: the link is not ours, so the file is read-only", Swap::kBeforeTheLoad, false},
      {"swapped as the load starts to walk the path: the link is met", Swap::kAsTheLoadStarts, false},
      {"swapped once the load has walked the path", Swap::kDuringTheLoad, true},
      {"swapped while the changed-on-disk question waits", Swap::kAtTheChangedQuestion, true},
      {"swapped while the question about the longer block waits", Swap::kAtTheBlockQuestion, true},
      {"swapped while the missing-file question waits", Swap::kAtTheMissingQuestion, true},
      {"swapped while Save as File's notice shows, over a root-only file", Swap::kAtTheNotice, true},
      {"swapped while Save as File's notice shows, a new name", Swap::kAtTheNoticeOfANewName, true},
  };
  ASSERT_EQ(::chmod(dir.make_directory("ROOTONLY").c_str(), 0700), 0);
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir.file("PUB"));
    ASSERT_EQ(::chmod(dir.make_directory("PUB").c_str(), 0777), 0);
    dir.make_directory("PUB/SUB");
    const std::string doc = dir.write("PUB/SUB/DOC.TXT", numbered_bytes(2500));
    for (const char* name : {"DOC.TXT", "VICTIM.TXT"}) {
      const std::string secret_file = dir.write(std::string("ROOTONLY/") + name, secret_bytes);
      ASSERT_EQ(::chmod(secret_file.c_str(), 0600), 0);
    }
    std::filesystem::remove(dir.file("ROOTONLY/VICTIM.TXT"));
    const bool new_name = c.swap == Swap::kAtTheNoticeOfANewName;
    if (!new_name) dir.write("ROOTONLY/VICTIM.TXT", secret_bytes);
    if (c.swap == Swap::kAtTheNotice) dir.write("PUB/SUB/VICTIM.TXT", "their old text\r\n");
    const auto swap = [this] {
      return run_unprivileged([this] {
        if (::rename(dir.file("PUB/SUB").c_str(), dir.file("PUB/OLD").c_str()) != 0) return 1;
        return ::symlink(dir.file("ROOTONLY").c_str(), dir.file("PUB/SUB").c_str()) == 0 ? 0 : 2;
      });
    };
    int swapped = -1;
    if (c.swap == Swap::kBeforeTheLoad) swapped = swap();
    if (c.swap == Swap::kAsTheLoadStarts || c.swap == Swap::kDuringTheLoad) {
      // As the walk opens its first directory, or once the file is open and read.
      const char* at = c.swap == Swap::kAsTheLoadStarts ? "openat" : "pread";
      faults.on_call = [&swapped, &swap, at](const std::string& kind) {
        if (kind == at && swapped == -1) swapped = swap();
      };
    }
    load(doc);
    backend.then([this] { faults.on_call = nullptr; });
    const std::string saved = dir.file("PUB/SUB/VICTIM.TXT");
    std::string expected_old;  // what PUB/OLD/... holds after the write
    std::string written_name = "DOC.TXT";
    messages.clear();
    if (c.swap == Swap::kAtTheNotice || c.swap == Swap::kAtTheNoticeOfANewName) {
      written_name = "VICTIM.TXT";
      expected_old = numbered_bytes(1000) + "\r\n";
      save_as(korvex_test::dos_path_of(saved), [&] { swapped = swap(); });
    } else {
      expected_old = numbered_bytes(2500);
      if (c.swap == Swap::kAtTheChangedQuestion) {
        backend.then([&] { std::ofstream(doc, std::ios::binary | std::ios::app) << "more"; });
        expected_old += "more";
      }
      if (c.swap == Swap::kAtTheMissingQuestion) {
        backend.then([&] { std::filesystem::remove(doc); });
        expected_old = numbered_bytes(1000);
      }
      if (c.swap == Swap::kAtTheBlockQuestion) {
        edit(10, 0, "a");
        expected_old = numbered_bytes(2500).replace(0, 1001, numbered_bytes(1000).insert(10, "a"));
      } else {
        edit(5, 1, "Z");
        expected_old.replace(5, 1, "Z");
      }
      backend.alt('s');
      backend.then([&] {
        const std::optional<korvex_test::ShownMessage> question = korvex_test::message_in_front(app);
        if (c.swap == Swap::kBeforeTheLoad || c.swap == Swap::kAsTheLoadStarts || c.swap == Swap::kDuringTheLoad) {
          return;
        }
        EXPECT_TRUE(question.has_value()) << c.what << ": no question waits";
        swapped = swap();
      });
      yes_to_questions = true;
      for (int box = 0; box < 3; ++box) close_message_if_shown();
    }
    run_script();
    ASSERT_EQ(swapped, 0) << c.what;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("PUB/SUB"))) << c.what;
    const std::vector<std::string> root_only =
        new_name ? std::vector<std::string>{"DOC.TXT"} : std::vector<std::string>{"DOC.TXT", "VICTIM.TXT"};
    EXPECT_EQ(korvex_test::names_in(dir.file("ROOTONLY")), root_only) << c.what;
    EXPECT_EQ(difference(file_bytes(dir.file("ROOTONLY/DOC.TXT")), secret_bytes), "") << c.what;
    if (!new_name) {
      EXPECT_EQ(difference(file_bytes(dir.file("ROOTONLY/VICTIM.TXT")), secret_bytes), "") << c.what;
    }
    if (c.written) {
      EXPECT_EQ(difference(file_bytes(dir.file("PUB/OLD/" + written_name)), expected_old), "") << c.what;
    } else {
      EXPECT_EQ(messages.back(), (korvex_test::ShownMessage{"Korvex", "Permission denied"})) << c.what;
      EXPECT_EQ(difference(file_bytes(dir.file("PUB/OLD/DOC.TXT")), numbered_bytes(2500)), "") << c.what;
    }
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
