#pragma once

// The screen the console draws on before and after the window. Where the terminal keeps a
// screen for full-screen programs apart from the shell's (the alternate screen), the console
// draws there, so that the shell's screen comes back as it was when the program ends.
namespace forms {

class ConsoleScreen {
 public:
  virtual ~ConsoleScreen() = default;

  // Switches to the alternate screen where there is one and it is not shown already.
  virtual void enter() = 0;

  // Back to the shell's screen, if the console's enter() left it; then output reaches the
  // shell's screen and stays there.
  virtual void leave() = 0;
};

}  // namespace forms
