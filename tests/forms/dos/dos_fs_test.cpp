/*
 * Checks a DOS view of the host file system against real files: temporary directories are filled
 * with awkward host names, and the shown names, flags, paths and error numbers are compared with
 * fixed expectations. Paths handed in start from the prefix that dos_path_of gives for a temporary
 * directory, and host paths that come back are compared with what TempDir::file gives. The DosFs
 * fixture supplies one mixed tree, while the tests about names alike in upper case build their
 * own. Tests that change the working directory change it for the whole process, so they save it,
 * collect their results, go back and only then compare.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "forms/dos/dos_fs.h"
#include "forms/dos/dos_path.h"
#include "forms/core/errors.h"
#include "forms/core/text.h"
#include "tests/support/dos_name.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace forms {
namespace {

using korvex_test::dos_path_of;
using korvex_test::TempDir;

using korvex_test::error_of;

// Each test gets a fresh tree, with entries chosen so that every flag and naming rule in the
// listing has something to act on. Adding an entry here also changes the complete list expected in
// ReadDirectoryShowsNamesAndFlags.
class DosFs : public testing::Test {
 protected:
  void SetUp() override {
    temp_.write("MixedCase.Bin", "abc");
    temp_.write("a-rather-long-file-name-for-a-list.extension", "");
    temp_.write(".hidden", "h");
    temp_.write("has blank.txt", "b");
    // The euro sign is not in code page 850, so this file is shown as "?.TXT" and its host name
    // cannot be worked out from the shown one.
    temp_.write("\u20AC.txt", "euro");
    temp_.make_directory("Sub");
    temp_.write("Sub/inner.dat", "1234");
    // A failed assertion in SetUp keeps the test body from running on a half-built tree.
    ASSERT_EQ(::mkfifo(temp_.file("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("missing-target", temp_.file("dangling").c_str()), 0);
    ASSERT_EQ(::symlink("Sub", temp_.file("linked").c_str()), 0);
    dir_ = dos_path_of(temp_.path());
  }

  // Finds an entry by its shown name, not its host name. The result refers into the caller's
  // vector, so that vector must outlive it.
  const DosDirEntry& entry(const std::vector<DosDirEntry>& entries, std::string_view name) {
    const auto named = [&](const DosDirEntry& e) { return e.name == name; };
    const auto found = std::find_if(entries.begin(), entries.end(), named);
    EXPECT_NE(found, entries.end()) << name;
    return *found;
  }

  TempDir temp_;
  std::string dir_;
  DosFileSystem dos_{real_host_fs()};
};

TEST_F(DosFs, ReadDirectoryShowsNamesAndFlags) {
  const auto entries = dos_.read_directory(dir_);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  // Comparing whole vectors checks the order as well: entries come sorted by shown name, with "."
  // (0x2E) before "?" (0x3F) before the letters. It also proves that "." and ".." are not listed.
  const std::vector<std::string> expected = {
      ".HIDDEN", "?.TXT", "A-RATHER-LONG-FILE-NAME-FOR-A-LIST.EXTENSION", "DANGLING", "HAS BLANK.TXT",
      "LINKED", "MIXEDCASE.BIN", "PIPE", "SUB"};
  EXPECT_EQ(names, expected);

  // A leading dot makes an entry hidden. A link is judged by its target, so LINKED counts as a
  // directory, while a pipe and a link that leads nowhere are neither file nor directory and carry
  // the system flag.
  const struct {
    std::string_view name;
    std::string_view host_name;
    bool directory, hidden, system;
  } cases[] = {
      {"MIXEDCASE.BIN", "MixedCase.Bin", false, false, false},
      {".HIDDEN", ".hidden", false, true, false},
      {"?.TXT", "\u20AC.txt", false, false, false},
      {"SUB", "Sub", true, false, false},
      {"LINKED", "linked", true, false, false},
      {"PIPE", "pipe", false, false, true},
      {"DANGLING", "dangling", false, false, true},
  };
  for (const auto& c : cases) {
    const DosDirEntry& e = entry(entries, c.name);
    EXPECT_EQ(e.host_name, c.host_name) << c.name;
    EXPECT_EQ(e.directory, c.directory) << c.name;
    EXPECT_EQ(e.hidden, c.hidden) << c.name;
    EXPECT_EQ(e.system, c.system) << c.name;
    EXPECT_FALSE(e.read_only) << c.name;
  }
}

TEST_F(DosFs, ReadOnlyMeansThisProcessCannotWrite) {
  ASSERT_EQ(::chmod(temp_.file("MixedCase.Bin").c_str(), 0444), 0);
  // Explicit modes make the outcome independent of the umask: 0777 lets any user write Sub, and
  // 0755 on the parent lets another user list it and reach its entries.
  ASSERT_EQ(::chmod(temp_.file("Sub").c_str(), 0777), 0);
  ASSERT_EQ(::chmod(temp_.path().c_str(), 0755), 0);
  // Packs three answers into one number: 1 for the 0444 file, 2 for Sub, 4 for the untouched euro
  // file. One int is all that has to come back from the unprivileged run.
  const auto flags = [this] {
    const auto entries = dos_.read_directory(dir_);
    return (entry(entries, "MIXEDCASE.BIN").read_only ? 1 : 0) | (entry(entries, "SUB").read_only ? 2 : 0) |
           (entry(entries, "?.TXT").read_only ? 4 : 0);
  };
  // An ordinary user owns the whole tree, so only the 0444 file is closed to it and the result is
  // 1. The root cases below cannot be tried without root's rights.
  if (::geteuid() != 0) {
    EXPECT_EQ(flags(), 1);
    return;
  }
  EXPECT_EQ(flags(), 0) << "root may write a mode 0444 file";
  // As nobody, root's 0644 file is read-only too; the 0777 directory is not.
  EXPECT_EQ(korvex_test::run_unprivileged(flags), 5);
}

// Typing "data.bin" beside DATA.BIN, Data.bin and data.bin opened DATA.BIN, and "\u00e9.txt"
// opened "\u00c9.txt": the name was upper-cased before the exact host name was looked for.
TEST_F(DosFs, AnExactHostNameWinsThenTheFirstOfItsLook) {
  TempDir twins;
  for (const char* name : {"DATA.BIN", "Data.bin", "data.bin", "\u00C9.txt", "\u00E9.txt", "Log.txt", "log.txt",
                           "NOEXT"}) {
    twins.write(name, name);
  }
  const std::string dir = dos_path_of(twins.path());
  // Look-alikes are numbered in the byte order of their host names: DATA.BIN keeps the plain name,
  // Data.bin becomes DATA~2.BIN and data.bin DATA~3.BIN. "dATA.BIN" is no host name, so it falls
  // back to the first look-alike. In code page 850, 0x82 is the small e acute and 0x90 the capital
  // one, which is why "\x82.txt" is shown with 0x90.
  const struct {
    std::string given;   // as the program passes it on (code page 850)
    std::string host;    // the host file it reaches
    std::string shown;   // and the entry the lists show for it
  } cases[] = {
      {"DATA.BIN", "DATA.BIN", "DATA.BIN"},
      {"Data.bin", "Data.bin", "DATA~2.BIN"},
      {"data.bin", "data.bin", "DATA~3.BIN"},
      {"dATA.BIN", "DATA.BIN", "DATA.BIN"},
      {"DATA~3.BIN", "data.bin", "DATA~3.BIN"},
      {"\x82.txt", "\u00E9.txt", "\x90~2.TXT"},
      {"\x90.txt", "\u00C9.txt", "\x90.TXT"},
      {"LOG.TXT", "Log.txt", "LOG.TXT"},
      {"log.txt", "log.txt", "LOG~2.TXT"},
      {"NOEXT.", "NOEXT", "NOEXT"},
      {"noext.", "NOEXT", "NOEXT"},
  };
  // Both calls must settle on the same file; otherwise a list would mark one entry while opening
  // the name reached another.
  for (const auto& c : cases) {
    EXPECT_EQ(dos_.host_path_for_file(dir + "\\" + c.given), twins.file(c.host)) << c.given;
    EXPECT_EQ(dos_.existing_entry(dir, c.given), dir + "\\" + c.shown) << c.given;
  }
  // A name that leads nowhere gives an empty result here instead of an error, even when its
  // directory part is missing.
  EXPECT_EQ(dos_.existing_entry(dir, "MISSING.BIN"), std::nullopt);
  EXPECT_EQ(dos_.existing_entry(dir, "NOSUCH\\DATA.BIN"), std::nullopt);
}

// A name typed on the command line reaches the entry spelt as typed; where there is none,
// the upper-case name the program shows decides, and a missing file is made in upper case.
TEST_F(DosFs, ANameAsTypedReachesTheEntrySpeltSoElseTheUpperCaseOne) {
  TempDir twins;
  for (const char* name : {"Data", "data", "Only"}) twins.write(name, name);
  const std::string dir = dos_path_of(twins.path());
  const struct {
    std::string typed;
    std::string host;
  } cases[] = {
      {"data", "data"}, {"Data", "Data"}, {"DATA", "Data"}, {"dAtA", "Data"},
      {"only", "Only"}, {"new.bin", "NEW.BIN"},
  };
  // The call takes both forms of one path. For "data" the upper-case form alone would reach Data,
  // the first look-alike, so the typed form has to be tried first. "dAtA" matches no entry exactly
  // and ends at Data through the upper-case form.
  for (const auto& c : cases) {
    const std::string typed = dir + "\\" + c.typed;
    EXPECT_EQ(dos_.host_path_for_typed_file(forms::upper_case(typed), typed), twins.file(c.host)) << c.typed;
  }
  // Having two spellings to try does not soften the check on characters: a star is still refused.
  EXPECT_EQ(error_of([&] { dos_.host_path_for_typed_file(dir + "\\A*B", dir + "\\a*b"); }), kBadFileName);
}

TEST_F(DosFs, HostPathForExistingAndNewNames) {
  // An existing entry is found whatever the case, but a new name keeps the case it was given, as
  // "new.bin" in Sub shows. A final dot is dropped, so "made." becomes "made". A path through
  // LINKED keeps the link's own name and is not replaced by its target.
  const struct {
    std::string dos_name;
    std::string host_path;
  } cases[] = {
      {dir_ + "\\mixedcase.bin", temp_.file("MixedCase.Bin")},
      {dir_ + "\\SUB\\INNER.DAT", temp_.file("Sub/inner.dat")},
      {dir_ + "/sub/../sub/./inner.dat", temp_.file("Sub/inner.dat")},
      {dir_ + "\\?.TXT", temp_.file("\u20AC.txt")},
      {dir_ + "\\HAS BLANK.TXT", temp_.file("has blank.txt")},
      {dir_ + "\\LINKED\\INNER.DAT", temp_.file("linked/inner.dat")},
      {dir_ + "\\NEW.BIN", temp_.file("NEW.BIN")},
      {dir_ + "\\sub\\new.bin", temp_.file("Sub/new.bin")},
      {dir_ + "\\made.", temp_.file("made")},
      {dir_ + "\\\x90T\x90.TXT", temp_.file("\u00C9T\u00C9.TXT")},
      {dir_ + "\\SUB", temp_.file("Sub")},
  };
  for (const auto& c : cases) EXPECT_EQ(dos_.host_path_for_file(c.dos_name), c.host_path) << c.dos_name;
}

TEST_F(DosFs, HostPathCountsRelativeNamesFromTheCurrentDirectory) {
  // The results are gathered between the two chdir calls and compared afterwards, so a mismatch
  // cannot leave later tests in a directory that is about to be removed.
  const std::string saved = std::filesystem::current_path();
  ASSERT_EQ(::chdir(temp_.file("Sub").c_str()), 0);
  const std::string current = dos_.current_directory('c');
  const std::string inner = dos_.host_path_for_file("INNER.DAT");
  const std::string up = dos_.host_path_for_file("..\\MIXEDCASE.BIN");
  ASSERT_EQ(::chdir(saved.c_str()), 0);
  EXPECT_EQ(current, dir_ + "\\SUB");
  EXPECT_EQ(inner, temp_.file("Sub/inner.dat"));
  EXPECT_EQ(up, temp_.file("MixedCase.Bin"));
}

TEST_F(DosFs, ErrorsForBadNamesMissingPathsAndOtherDrives) {
  // The blank and the question mark are refused here in names that no entry has, though the
  // fixture's "HAS BLANK.TXT" and "?.TXT" can be reached by just such names. The control code case
  // splits its literal because "\x01B" would be read as one longer hex escape.
  const struct {
    std::function<void()> step;
    int number;
    std::string what;
  } cases[] = {
      {[&] { dos_.host_path_for_file(dir_ + "\\FILE.BIN EXTRA"); }, kBadFileName, "blank"},
      {[&] { dos_.host_path_for_file(""); }, kBadFileName, "empty name"},
      {[&] { dos_.host_path_for_file(dir_ + "\\A*B"); }, kBadFileName, "star"},
      {[&] { dos_.host_path_for_file(dir_ + "\\A?B"); }, kBadFileName, "question mark"},
      {[&] { dos_.host_path_for_file(dir_ + "\\AB:C"); }, kBadFileName, "colon"},
      {[&] { dos_.host_path_for_file(dir_ + "\\A\x01" "B"); }, kBadFileName, "control code"},
      {[&] { dos_.host_path_for_file(dir_ + "\\A+B;C"); }, kBadFileName, "plus and semicolon"},
      {[&] { dos_.host_path_for_file(dir_ + "\\A<B>|[]=,\""); }, kBadFileName, "reserved signs"},
      {[&] { dos_.host_path_for_file(dir_ + "\\NOSUCH\\FILE"); }, kPathNotFound, "missing directory"},
      {[&] { dos_.host_path_for_file(dir_ + "\\MIXEDCASE.BIN\\X"); }, kPathNotFound, "file as directory"},
      {[&] { dos_.read_directory(dir_ + "\\NOSUCH"); }, kPathNotFound, "list missing"},
      {[&] { dos_.read_directory(dir_ + "\\MIXEDCASE.BIN"); }, kPathNotFound, "list a file"},
      {[&] { dos_.read_directory(dir_ + "\\DANGLING"); }, kPathNotFound, "list a dangling link"},
      {[&] { dos_.host_path_for_file("D:\\FILE"); }, kDeviceUnavailable, "drive D"},
      {[&] { dos_.read_directory("a:\\"); }, kDeviceUnavailable, "list drive A"},
      {[&] { dos_.current_directory('E'); }, kDeviceUnavailable, "current of E"},
      {[&] { dos_.existing_directory(dir_, "Z:"); }, kDeviceUnavailable, "existing on Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.step), c.number) << c.what;
}

TEST_F(DosFs, ExistingDirectoryGivesTheShownPath) {
  // The answer is spelt as the lists show it, not as given, and loses a final backslash unless it
  // is the root. A file, a pipe or a missing name gives an empty result, whereas another drive
  // raises an error, as the test above checks.
  EXPECT_EQ(dos_.existing_directory(dir_, "sub"), dir_ + "\\SUB");
  EXPECT_EQ(dos_.existing_directory(dir_ + "\\SUB", ".."), dir_);
  EXPECT_EQ(dos_.existing_directory(dir_, "linked\\"), dir_ + "\\LINKED");
  EXPECT_EQ(dos_.existing_directory(dir_, "\\"), "C:\\");
  EXPECT_EQ(dos_.existing_directory(dir_, "MIXEDCASE.BIN"), std::nullopt);
  EXPECT_EQ(dos_.existing_directory(dir_, "NOSUCH"), std::nullopt);
  EXPECT_EQ(dos_.existing_directory(dir_, "PIPE"), std::nullopt);
  EXPECT_EQ(dos_.drives(), std::vector<char>{'C'});
}

}  // namespace
}  // namespace forms

namespace forms {
namespace {

// Host names that look alike in upper case code page 850 were one shown name; picking or
// naming the second reached the first, and a working directory named like a sibling led
// every relative name into that sibling.
TEST(DosFsLookAlikes, EveryEntryHasAShownNameOfItsOwn) {
  korvex_test::TempDir temp;
  temp.make_directory("Data");
  temp.make_directory("data");
  temp.write("Data/x.bin", "first");
  temp.write("data/x.bin", "second");
  temp.write("\u4E2D.bin", "zhong");  // both show as "?.BIN"
  temp.write("\u65E5.bin", "ri");
  temp.write("DATA~2", "a name that really looks numbered");
  DosFileSystem dos(real_host_fs());
  const std::string dir = dos_path_of(temp.path());

  std::vector<std::string> names;
  // Joining shown and host name lets one comparison check the pairing, the numbering and the order
  // together.
  for (const DosDirEntry& entry : dos.read_directory(dir)) names.push_back(entry.name + "=" + entry.host_name);
  // The number goes before the extension, as in "?~2.BIN". The directory data would be DATA~2, but
  // a real file already has that name, so it moves on to DATA~3.
  EXPECT_EQ(names, (std::vector<std::string>{"?.BIN=\u4E2D.bin", "?~2.BIN=\u65E5.bin", "DATA=Data",
                                             "DATA~2=DATA~2", "DATA~3=data"}));
  EXPECT_EQ(dos.host_path_for_file(dir + "\\DATA~3\\X.BIN"), temp.file("data/x.bin"));
  EXPECT_EQ(dos.host_path_for_file(dir + "\\DATA\\X.BIN"), temp.file("Data/x.bin"));
  EXPECT_EQ(dos.host_path_for_file(dir + "\\?~2.BIN"), temp.file("\u65E5.bin"));

  const std::string saved = std::filesystem::current_path();
  // The working directory is the second look-alike, so its path has to say DATA~3; plain DATA
  // would lead X.BIN to the file in Data.
  ASSERT_EQ(::chdir(temp.file("data").c_str()), 0);
  const std::string current = dos.current_directory('C');
  const std::string relative = dos.host_path_for_file("X.BIN");
  ASSERT_EQ(::chdir(saved.c_str()), 0);
  EXPECT_EQ(current, dir + "\\DATA~3");
  EXPECT_EQ(relative, temp.file("data/x.bin"));
}

// The working directory's DOS path was remembered from one call to the next: once a
// look-alike of one of its folders appeared, the path named that other folder, and a name
// in it led there.
TEST(DosFsLookAlikes, TheWorkingDirectorysPathFollowsANewLookAlike) {
  korvex_test::TempDir temp;
  temp.make_directory("box");
  DosFileSystem dos(real_host_fs());
  const std::string dir = dos_path_of(temp.path());
  const std::string saved = std::filesystem::current_path();
  ASSERT_EQ(::chdir(temp.file("box").c_str()), 0);
  const std::string before = dos.current_directory('C');
  // BOX sorts before box and takes the plain name, so the directory the process stands in becomes
  // BOX~2 without having been touched. The first path must be read before this line.
  temp.make_directory("BOX");
  const std::string after = dos.current_directory('C');
  ASSERT_EQ(::chdir(saved.c_str()), 0);
  EXPECT_EQ(before, dir + "\\BOX");
  EXPECT_EQ(after, dir + "\\BOX~2");
  EXPECT_EQ(dos.host_path_for_file(after + "\\F.TXT"), temp.file("box/F.TXT"));
}

// A relative name is found from the working directory itself, without its DOS path: every
// name must still reach what it reaches through that path, errors included.
TEST(DosFsLookAlikes, ARelativeNameReachesWhatItReachesThroughTheWorkingDirectorysPath) {
  korvex_test::TempDir temp;
  temp.make_directory("Data");
  temp.make_directory("data");
  temp.make_directory("data/Sub");
  temp.write("Data/x.bin", "first");
  temp.write("data/x.bin", "second");
  temp.write("data/Sub/y.bin", "third");
  temp.write("DATA~2", "a file");
  DosFileSystem dos(real_host_fs());
  const std::string saved = std::filesystem::current_path();
  ASSERT_EQ(::chdir(temp.file("data").c_str()), 0);
  const std::string current = dos.current_directory('C');
  // Turns an error into text with its number, so that failures can be compared in the same list as
  // paths. Exceptions of other types still escape and fail the test.
  const auto outcome = [&dos](const std::string& name) {
    try {
      return dos.host_path_for_file(name);
    } catch (const RuntimeError& error) {
      return "error " + std::to_string(error.number());
    }
  };
  // Besides plain names, these step into a look-alike sibling, go through a file as if it were a
  // directory, climb far up with "..", name new files, and include a missing directory and a new
  // name with a blank.
  const char* const names[] = {"X.BIN", "x.bin", ".\\X.BIN", "SUB\\Y.BIN", "sub/y.bin", "..\\DATA\\X.BIN",
                               "..\\Data\\x.bin", "..\\DATA~3\\X.BIN", "..\\DATA~2", "..\\DATA~2\\X",
                               ".", "..", "SUB\\..\\..\\DATA~3", "..\\..\\..\\..\\..\\..\\..\\..\\..\\..",
                               "NEW.TXT", "X.BIN.", "MISSING\\X.BIN", "NEW FILE.TXT", "SUB\\"};
  std::vector<std::string> relative, through_path;
  for (const char* name : names) {
    relative.push_back(outcome(name));
    through_path.push_back(outcome(current + "\\" + name));
  }
  ASSERT_EQ(::chdir(saved.c_str()), 0);
  for (std::size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(relative[i], through_path[i]) << names[i];
  // Equal lists could still be wrong together, for instance if both led into Data, so one result
  // is pinned to its real host path.
  EXPECT_EQ(relative[0], temp.file("data/x.bin"));
}

}  // namespace
}  // namespace forms
