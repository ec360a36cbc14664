/*
 * Checks the DOS path helpers that work on text alone: cleaning list text, resolving a path
 * against a current one, matching wildcard patterns and splitting off the file name. Each test
 * runs a table of inputs and expected results and touches no files. Where resolving needs the
 * directory of a drive, the test passes in a function that supplies it, so drives can be invented
 * or made to fail.
 */
#include "forms/dos/dos_path.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/core/errors.h"

namespace forms {
namespace {

// Drive C: stands in "C:\HOME\USER"; every other drive is unavailable.
std::string drive_directory(char drive) {
  if (drive != 'C') raise_error(kDeviceUnavailable);
  // No expected result contains this directory: the tests using it resolve from a path already on
  // C:, and "C:" then counts from that path. If HOME\USER turns up in a result, the lookup was
  // used where the current path should have been.
  return "C:\\HOME\\USER";
}

TEST(DosPath, NormaliseListText) {
  // Blanks and tabs vanish, and so does bracketed text. A bracket left open swallows the rest,
  // while a closing one without a partner stays.
  const struct {
    std::string_view text;
    std::string_view kept;
  } cases[] = {
      {"*.txt", "*.TXT"},
      {" a b\tc ", "ABC"},
      {"name[comment]rest", "NAMEREST"},
      {"a[b]c[d]e", "ACE"},
      {"open[never closed", "OPEN"},
      {"]stray", "]STRAY"},
      {"\x82t\xe9", "\x82T\xe9"},  // only a to z change here
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(normalise_list_text(c.text), c.kept) << c.text;

  // The result is cut at 128 characters, counted after the bracketed part is gone: 100 A's leave
  // room for 28 of the 100 B's.
  const std::string long_text = std::string(100, 'a') + "[x]" + std::string(100, 'b');
  EXPECT_EQ(normalise_list_text(long_text), std::string(100, 'A') + std::string(28, 'B'));
}

TEST(DosPath, ResolvesAgainstTheCurrentPath) {
  // Climbing stops at the root, doubled backslashes count as one, and "..." is an ordinary name.
  // The current path is put in order too, so "c:\a\" with "b" gives "C:\A\B". Unlike the list text
  // above, accented letters are raised here: 0x82 becomes 0x90.
  const struct {
    std::string_view current;
    std::string_view text;
    std::string_view resolved;
  } cases[] = {
      {"C:\\", "", "C:\\"},
      {"C:\\A", "", "C:\\A"},
      {"C:\\A", "b", "C:\\A\\B"},
      {"C:\\A", "B\\C\\", "C:\\A\\B\\C"},
      {"C:\\A", "\\", "C:\\"},
      {"C:\\A", "\\X\\Y", "C:\\X\\Y"},
      {"C:\\A", "/x/y/", "C:\\X\\Y"},
      {"C:\\A", "B/C", "C:\\A\\B\\C"},
      {"C:\\A\\B", "..", "C:\\A"},
      {"C:\\A\\B", "..\\..\\..\\..", "C:\\"},
      {"C:\\", "..", "C:\\"},
      {"C:\\A", ".\\.\\B\\.", "C:\\A\\B"},
      {"C:\\A", "B\\\\C", "C:\\A\\B\\C"},
      {"C:\\A", "C:", "C:\\A"},
      {"C:\\A", "c:b", "C:\\A\\B"},
      {"C:\\A", "C:\\", "C:\\"},
      {"C:\\A", "c:/z", "C:\\Z"},
      {"C:\\A", "c:..", "C:\\"},
      {"C:\\A", "...", "C:\\A\\..."},
      {"C:\\A", "\x82t\xe9", "C:\\A\\\x90T\xe9"},  // 0xE9 is upper case already
      {"c:\\a\\", "b", "C:\\A\\B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_dos_path(c.current, c.text, drive_directory), c.resolved)
        << "current " << c.current << ", text " << c.text;
  }
}

// Resolved as given, the names keep their case (so that the exact host name can be found);
// only the drive letter and the path's shape are made canonical.
TEST(DosPath, ResolvingAsGivenKeepsTheCaseOfTheNames) {
  const struct {
    std::string_view current, text, resolved;
  } cases[] = {
      {"C:\\A", "sub\\data.bin", "C:\\A\\sub\\data.bin"},
      {"C:\\A", "c:\\x\\..\\\x82t\x82", "C:\\\x82t\x82"},
      {"C:\\A", "..\\Data.Bin", "C:\\Data.Bin"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolve_dos_path(c.current, c.text, drive_directory, NameCase::kAsGiven), c.resolved) << c.text;
  }
}

TEST(DosPath, OtherDrivesRaiseWhatTheDriveLookupRaises) {
  // "d:\" and "Z:\X" start at a root and need no current directory, yet the drive is still looked
  // up, which is how an unavailable one is noticed.
  for (const std::string_view text : {"D:", "d:\\", "Z:\\X", "a:file"}) {
    try {
      resolve_dos_path("C:\\A", text, drive_directory);
      ADD_FAILURE() << text << " resolved";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), kDeviceUnavailable) << text;
    }
  }
}

TEST(DosPath, DriveWithoutBackslashCountsFromThatDrivesDirectory) {
  // Here the lookup knows two drives. Its answer matters only when the text names a drive other
  // than the current path's and has no backslash after the colon: "D:SUB" becomes "D:\WORK\SUB",
  // but "d:\SUB" stays at the root.
  const auto drives = [](char drive) -> std::string {
    if (drive == 'D') return "D:\\WORK";
    return "C:\\HOME";
  };
  EXPECT_EQ(resolve_dos_path("C:\\A", "D:SUB", drives), "D:\\WORK\\SUB");
  EXPECT_EQ(resolve_dos_path("C:\\A", "d:\\SUB", drives), "D:\\SUB");
  EXPECT_EQ(resolve_dos_path("D:\\X", "C:", drives), "C:\\HOME");
  EXPECT_EQ(resolve_dos_path("D:\\X", "SUB", drives), "D:\\X\\SUB");
}

TEST(DosPath, PatternsAcceptAndReject) {
  // Semicolons separate alternatives, empty ones are skipped, and lower case in a pattern is
  // raised before comparing.
  const struct {
    std::string_view patterns;
    std::string_view name;
  } accepted[] = {
      {"*.*", "README"},  {"*.*", "A.B"},        {"*.*", ".HIDDEN"},      {"*", "ANY.NAME"},
      {"*.TXT", "A.TXT"}, {"*.txt", "A.TXT"},    {"?.BIN", "X.BIN"},      {"A*B*C", "AXXBYYC"},
      {"*A", "BANANA"},   {"*.BAS;*.TXT", "N.TXT"}, {";*.TXT", "N.TXT"},  {"*?", "X"},
      {"\x82*", "\x90X"}, {"**.TXT", "A.TXT"},   {"FILE", "FILE"},
      // As on DOS: "?"s that end a part may match nothing, a name without a dot has an empty
      // extension, and a trailing "." takes the name without one.
      {"??.TXT", "A.TXT"}, {"??.TXT", "AB.TXT"}, {"A?", "A"},        {"A.T??", "A.T"},
      {"A.???", "A"},      {"*.", "NOEXT"},      {"NOEXT.", "NOEXT"}, {"??.", "AB"},
      {"A*", "A.B.C"},     {"*.T?T", "A.B.TXT"},
  };
  // A "?" that does not end its part must take a character, so "?A" refuses "A". An empty name
  // matches neither "?" nor "*?", and a list of nothing but empty alternatives accepts no name.
  const struct {
    std::string_view patterns;
    std::string_view name;
  } rejected[] = {
      {"*.TXT", "A.TXTX"}, {"?.BIN", "XY.BIN"}, {"?", ""},          {"A*B*C", "AXXBYY"},
      {"", "NAME"},        {";", "NAME"},       {"*.BAS;", "A.TXT"}, {"FILE", "FILE.TXT"},
      {"*.*X", "A.B"},     {"*?", ""},
      {"??.TXT", "ABC.TXT"}, {"?A", "A"},       {"*.", "A.TXT"},      {"NOEXT.", "NOEXT.TXT"},
      {"A.T??", "A"},        {"??.", "A.B"},    {"*.TXT", "TXT"},
  };
  for (const auto& c : accepted) EXPECT_TRUE(matches_pattern(c.patterns, c.name)) << c.patterns << " " << c.name;
  for (const auto& c : rejected) EXPECT_FALSE(matches_pattern(c.patterns, c.name)) << c.patterns << " " << c.name;
}

TEST(DosPath, SplitsAtTheLastBackslash) {
  // The root keeps its backslash because "C:" alone would mean the drive's current directory;
  // other directories lose theirs. Without any backslash the directory is empty, and after a final
  // one the file is.
  const struct {
    std::string_view path;
    std::string_view directory;
    std::string_view file;
  } cases[] = {
      {"C:\\NAME", "C:\\", "NAME"},
      {"C:\\A\\B\\NAME.TXT", "C:\\A\\B", "NAME.TXT"},
      {"C:\\A\\", "C:\\A", ""},
      {"C:\\", "C:\\", ""},
      {"NAME", "", "NAME"},
  };
  for (const auto& c : cases) {
    const SplitPath split = split_dos_path(c.path);
    EXPECT_EQ(split.directory, c.directory) << c.path;
    EXPECT_EQ(split.file, c.file) << c.path;
  }
}

}  // namespace
}  // namespace forms
