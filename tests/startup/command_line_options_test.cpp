/*
 * Checks how the words of a command line are divided into options and file name, and what is
 * printed for an unknown option and for help. The tables go through parsed, which puts the program
 * name in front, and file_words, which takes it off again, so a case lists just the words a user
 * types.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "startup/command_line_options.h"

namespace korvex {
namespace {

// The words are taken by value, so adding the program name leaves the case's own list unchanged.
CommandLine parsed(std::vector<const char*> words) {
  words.insert(words.begin(), "korvex");
  return parse_command_line(static_cast<int>(words.size()), words.data());
}

// Needs the program name in front, which begin() + 1 skips. The words become std::string so that
// they compare by content, not by pointer.
std::vector<std::string> file_words(const CommandLine& line) {
  return {line.file_words.begin() + 1, line.file_words.end()};
}

// `korvex -h`, `korvex --bogus` and `korvex -x` each created an empty file of that name
// and ended with the bad-file error after the title screen.
TEST(CommandLine, AWordStartingWithADashIsAnOptionUntilDoubleDash) {
  // The first -- is dropped and all words after it belong to the file name, so -- -- -x leaves --
  // and -x. Of several unknown options the first is reported: -x for a.bin -x -y.
  const struct {
    std::vector<const char*> words;
    std::optional<CommandLineOption> alone;
    std::string unknown;
    std::vector<std::string> file;
  } cases[] = {
      {{"--help"}, CommandLineOption::kHelp, "", {}},
      {{"--version"}, CommandLineOption::kVersion, "", {}},
      {{"-h"}, std::nullopt, "-h", {}},
      {{"--bogus"}, std::nullopt, "--bogus", {}},
      {{"-"}, std::nullopt, "-", {}},
      {{"a.bin", "-x", "-y"}, std::nullopt, "-x", {"a.bin"}},
      {{"--", "-h"}, std::nullopt, "", {"-h"}},
      {{"--", "--help"}, std::nullopt, "", {"--help"}},
      {{"--", "--", "-x"}, std::nullopt, "", {"--", "-x"}},
      {{"my", "file", "--", "-x"}, std::nullopt, "", {"my", "file", "-x"}},
      {{"--help", "x"}, std::nullopt, "", {"--help", "x"}},  // not alone: part of the name
      {{"a.bin"}, std::nullopt, "", {"a.bin"}},
      {{"--"}, std::nullopt, "", {}},
      {{}, std::nullopt, "", {}},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const char* word : c.words) shown += std::string(word) + " ";
    const CommandLine line = parsed(c.words);
    EXPECT_EQ(line.alone, c.alone) << shown;
    EXPECT_EQ(line.unknown_option, c.unknown) << shown;
    EXPECT_TRUE(line.options.empty()) << shown;
    // The file words matter only when the line has no unknown option.
    if (c.unknown.empty()) {
      EXPECT_EQ(file_words(line), c.file) << shown;
    }
    EXPECT_STREQ(line.file_words.front(), "korvex") << shown;
  }
}

// Before -- the option is taken out wherever it stands, so my file -R leaves the two words of the
// name. The line -R -- -R both sets the option and names a file -R.
TEST(CommandLine, ReadOnlyIsTakenBeforeOrAfterTheFileNameButNotAfterDoubleDash) {
  const struct {
    std::vector<const char*> words;
    bool read_only;
    std::vector<std::string> file;
  } cases[] = {
      {{"--read-only", "a.bin"}, true, {"a.bin"}},
      {{"-R", "a.bin"}, true, {"a.bin"}},
      {{"my", "file", "-R"}, true, {"my", "file"}},
      {{"-R"}, true, {}},
      {{"--read-only"}, true, {}},
      {{"-R", "--", "-R"}, true, {"-R"}},
      {{"--", "--read-only"}, false, {"--read-only"}},
      {{"a.bin"}, false, {"a.bin"}},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const char* word : c.words) shown += std::string(word) + " ";
    const CommandLine line = parsed(c.words);
    EXPECT_EQ(line.has(CommandLineOption::kReadOnly), c.read_only) << shown;
    EXPECT_EQ(line.unknown_option, "") << shown;
    EXPECT_EQ(line.alone, std::nullopt) << shown;
    EXPECT_EQ(file_words(line), c.file) << shown;
  }
  EXPECT_EQ(parsed({"-r", "a.bin"}).unknown_option, "-r") << "only the capital R";
}

TEST(CommandLine, AnUnknownOptionIsReportedOnStandardErrorWithStatus2) {
  // The stream gets one byte less than the array, so the zero at the end survives even a full
  // buffer.
  char text[256] = {};
  std::FILE* err = fmemopen(text, sizeof text - 1, "w");
  ASSERT_NE(err, nullptr);
  // The escape and bell bytes must come out as the visible text \x1B and \x07, so that the message
  // cannot act on the terminal.
  EXPECT_EQ(report_unknown_option("-\x1b]0;x\a", err), 2);
  // Closing flushes the stream; before that the text may not have reached the array.
  std::fclose(err);
  EXPECT_STREQ(text, "korvex: unknown option '-\\x1B]0;x\\x07'\nTry 'korvex --help' for more information.\n");
}

TEST(CommandLine, HelpListsEveryKeyOfTheWindow) {
  const std::string usage = usage_text();
  for (const char* key : {"Alt+O", "Alt+X", "Esc", "Tab", "F1", "Ctrl+G", "Ctrl+F", "F3", "Shift+F3", "Ctrl+V",
                          "Insert", "Ctrl+Home", "Ctrl+End", "PgUp", "Backspace", "Delete", "Alt+N", "--",
                          "F4", "Alt+Left", "--read-only", "-R", "end-n", "Ctrl+R", "Replace All", "??", "F6",
                          "F7", "Shift+F7"}) {
    // A key counts as listed when its text occurs anywhere in the usage.
    EXPECT_NE(usage.find(key), std::string::npos) << key;
  }
}

}  // namespace
}  // namespace korvex
