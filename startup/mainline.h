#pragma once

#include "forms/controls/app.h"
#include "forms/terminal/console.h"
#include "startup/command_tail.h"

// The start-up module: from the title screen to the end of the program.
namespace korvex {

// Registers the stored designs of the program's forms with the run time.
void register_forms(forms::App& app);

// Runs the program: title screen, the command-line load of the file the tail names (none
// when it is empty), the main window until Exit. Returns the exit status: 0 after Exit, 1
// after the start-up error message. `read_only`: the run opens every file for reading alone
// and never writes the file the window shows (--read-only).
int MAINLINE(forms::App& app, forms::Console& console, const CommandTail& tail, bool read_only = false);

}  // namespace korvex
