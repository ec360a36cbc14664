#pragma once

#include <string>
#include <string_view>

#include "forms/controls/app.h"

// The load of a file named on the command line into the main window before it is shown.
namespace korvex {

// Loads the main window unshown and fills the memory block, the figures and the
// inspector's readings from the file's first block. `file_name` is the upper-case name that
// hold_filename shows; `typed_name`, the same name as typed, picks the host file when it
// names one (empty: `file_name` alone). Raises the run-time error of whatever fails, an
// empty block included.
void command_line_load(forms::App& app, std::string_view file_name, std::string_view typed_name = {});

// The text after the program name as typed: code page 850, leading blanks dropped, its case
// kept.
std::string typed_command_tail(int argc, const char* const* argv);

}  // namespace korvex
