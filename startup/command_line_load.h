#pragma once

#include "forms/controls/app.h"
#include "startup/command_tail.h"

// The load of a file named on the command line into the main window before it is shown.
namespace korvex {

// Loads the main window unshown and fills the memory block, the figures and the
// inspector's readings from the file's first block: hold_filename shows the tail in upper
// case, and the name as typed picks the host file where it names one exactly. Raises the
// run-time error of whatever fails, an empty block included.
void command_line_load(forms::App& app, const CommandTail& tail);

}  // namespace korvex
