#include "startup/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvex {
namespace {

// The tail as typed and as shown (upper case, the accented letters too) from the same walk.
TEST(CommandTail, IsTheWordsAfterTheProgramNameAsTypedAndInUpperCase) {
  struct Case {
    std::vector<const char*> words;  // after the program name
    std::string typed;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {{}, "", ""},
      {{"file.bin"}, "file.bin", "FILE.BIN"},
      {{"   "}, "", ""},
      {{"", "", "data.txt"}, "data.txt", "DATA.TXT"},  // empty words leave blanks, dropped as leading
      {{"my", "file"}, "my file", "MY FILE"},
      {{"  a b  "}, "a b  ", "A B  "},                 // trailing blanks stay
      {{"  Some", "File.bin"}, "Some File.bin", "SOME FILE.BIN"},
      {{"~/Data/x.bin"}, "~/Data/x.bin", "~/DATA/X.BIN"},
      {{"\xC3\xA9t\xC3\xA9"}, "\x82t\x82", "\x90T\x90"},  // code page 850, its accented capitals
      {{"\xE2\x82\xAC.txt"}, "?.txt", "?.TXT"},
      {{"\ttab"}, "\ttab", "\tTAB"},                  // only blanks are dropped
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"korvex"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    const CommandTail tail = command_tail(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(tail.typed, c.typed) << c.shown;
    EXPECT_EQ(tail.shown, c.shown) << c.shown;
  }
  EXPECT_EQ(command_tail_of("  Mixed.Bin ").shown, "MIXED.BIN ");
}

}  // namespace
}  // namespace korvex
