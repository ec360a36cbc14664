#pragma once

#include <string_view>

#include "forms/controls/app.h"

// The load of a file named on the command line into the main window before it is shown.
namespace korvex {

// Loads the main window unshown and fills the memory block, the figures and the
// inspector's readings from the file's first block. Raises the run-time error of whatever
// fails, an empty block included.
void command_line_load(forms::App& app, std::string_view file_name);

}  // namespace korvex
