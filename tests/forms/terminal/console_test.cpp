#include "forms/terminal/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace forms {
namespace {

// A console whose input and output are pipes: the test writes what the user types and reads
// what the console printed.
class PipeConsole {
 public:
  PipeConsole() {
    EXPECT_EQ(pipe(input_), 0);
    EXPECT_EQ(pipe(output_), 0);
    fcntl(output_[0], F_SETFL, O_NONBLOCK);
  }
  ~PipeConsole() {
    for (int fd : {input_[0], input_[1], output_[0], output_[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  Console console() const { return Console(input_[0], output_[1]); }
  void type(const std::string& bytes) { EXPECT_EQ(write(input_[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  void end_input() {
    close(input_[1]);
    input_[1] = -1;
  }
  std::string printed() {
    std::string text;
    char buffer[256];
    ssize_t count;
    while ((count = read(output_[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(count));
    return text;
  }
  std::string rest_of_input() {
    end_input();
    std::string text;
    char buffer[256];
    ssize_t count;
    while ((count = read(input_[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(count));
    return text;
  }

 private:
  int input_[2] = {-1, -1};
  int output_[2] = {-1, -1};
};

TEST(Console, LineInputPrintsThePromptUnchangedAndReadsOneLine) {
  PipeConsole pipes;
  pipes.type("anything\n");
  EXPECT_EQ(pipes.console().line_input("PRESS THE ENTER KEY TO GO ON"), "anything");
  EXPECT_EQ(pipes.printed(), "PRESS THE ENTER KEY TO GO ON");
}

TEST(Console, LineInputTakesNothingBeyondTheLineEnd) {
  PipeConsole pipes;
  pipes.type("first\nsecond\n");
  EXPECT_EQ(pipes.console().line_input(""), "first");
  EXPECT_EQ(pipes.rest_of_input(), "second\n");
}

TEST(Console, EndOfInputEndsTheLineAsEnterWould) {
  PipeConsole pipes;
  pipes.type("no line end");
  pipes.end_input();
  EXPECT_EQ(pipes.console().line_input("?"), "no line end");
  EXPECT_EQ(pipes.console().line_input("?"), "");
}

TEST(Console, LineInputConvertsTheLineToCodePage850) {
  PipeConsole pipes;
  pipes.type("caf\xC3\xA9 \xE2\x82\xAC\r\n");  // "cafe" with an acute accent, a euro sign, CR LF
  EXPECT_EQ(pipes.console().line_input(""), "caf\x82 ?");
}

TEST(Console, AnOverlongLineIsReadToItsEndButKeptShort) {
  PipeConsole pipes;
  pipes.type(std::string(5000, 'x') + "\nnext\n");
  EXPECT_EQ(pipes.console().line_input(""), std::string(Console::kMaxLineLength, 'x'));
  EXPECT_EQ(pipes.rest_of_input(), "next\n");
}

// Standard input from a device that never ends a line (korvex < /dev/zero) kept the title
// prompt reading for ever instead of going on as Enter.
TEST(Console, InputThatNeverEndsItsLineEndsItAfterAWhile) {
  const int zeros = open("/dev/zero", O_RDONLY);
  ASSERT_GE(zeros, 0);
  const int output = open("/dev/null", O_WRONLY);
  EXPECT_EQ(Console(zeros, output).line_input("PROMPT").size(), Console::kMaxLineLength);
  close(zeros);
  close(output);
}

TEST(Console, PrintLineWritesGlyphsAndALineEnd) {
  PipeConsole pipes;
  Console console = pipes.console();
  console.print_line("                        KORVEX Ver 1.0");
  console.print_line("");
  console.print_line("\x01\x82\x0A");  // control bytes show as their glyphs, never as codes
  EXPECT_EQ(pipes.printed(), "") << "the lines are held for one write";
  console.flush();
  EXPECT_EQ(pipes.printed(), "                        KORVEX Ver 1.0\n\n\xE2\x98\xBA\xC3\xA9\xE2\x97\x99\n");
}

TEST(Console, ClearWritesNothingWhenTheOutputIsNotATerminal) {
  PipeConsole pipes;
  pipes.console().clear();
  EXPECT_EQ(pipes.printed(), "");
}

TEST(VisibleText, ControlBytesAndBrokenUtf8BecomeEscapes) {
  struct Case {
    std::string_view host;
    std::string_view shown;
  };
  const Case cases[] = {
      {"xterm-256color", "xterm-256color"},
      {"\x1B]0;PWNED\x07", "\\x1B]0;PWNED\\x07"},
      {"a\tb\nc\rd\x7F", "a\\x09b\\x0Ac\\x0Dd\\x7F"},
      {"\xC2\x9B" "31m", "\\xC2\\x9B31m"},  // CSI of the C1 range, in UTF-8
      {"\x9B" "31m", "\\x9B31m"},              // and as a byte
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"\xC0\xAF\xFF", "\\xC0\\xAF\\xFF"},
      {"back\\slash", "back\\\\slash"},
  };
  for (const Case& c : cases) EXPECT_EQ(visible_text(c.host), c.shown) << testing::PrintToString(c.host);
}

}  // namespace
}  // namespace forms
