#include "forms/terminal/terminal_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace forms {
namespace {

void (*handler_of(int signal_number))(int) {
  struct sigaction current {};
  sigaction(signal_number, nullptr, &current);
  return current.sa_handler;
}

// A background job's parent sets SIGINT (and maybe others) to be ignored: the program must
// not make Ctrl+C end it. Signals a fault of the program raises are handled all the same.
TEST(TerminalSignals, SignalsTheParentIgnoredStayIgnoredAndAllComeBackAfterwards) {
  const int ignored[] = {SIGINT, SIGQUIT, SIGTSTP, SIGUSR1, SIGRTMIN};
  for (const int number : ignored) signal(number, SIG_IGN);
  signal(SIGTERM, SIG_DFL);
  signal(SIGTRAP, SIG_IGN);
  {
    const termios mode{};
    TerminalSignals signals(-1, mode, "");
    for (const int number : ignored) EXPECT_EQ(handler_of(number), SIG_IGN) << number;
    EXPECT_NE(handler_of(SIGTERM), SIG_DFL);
    EXPECT_NE(handler_of(SIGTERM), SIG_IGN);
    EXPECT_NE(handler_of(SIGTRAP), SIG_IGN);
    EXPECT_NE(handler_of(SIGUSR2), SIG_DFL);
  }
  for (const int number : ignored) EXPECT_EQ(handler_of(number), SIG_IGN) << number;
  EXPECT_EQ(handler_of(SIGTERM), SIG_DFL);
  EXPECT_EQ(handler_of(SIGTRAP), SIG_IGN);
  for (const int number : ignored) signal(number, SIG_DFL);
  signal(SIGTRAP, SIG_DFL);
}

}  // namespace
}  // namespace forms
