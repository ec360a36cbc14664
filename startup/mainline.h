#pragma once

#include <string>
#include <string_view>

#include "forms/controls/app.h"
#include "forms/controls/console.h"

// The start-up module: from the title screen to the end of the program.
namespace korvex {

// Registers the stored designs of the program's forms with the run time.
void register_forms(forms::App& app);

// The file name start-up takes from the command tail: leading blanks dropped, trailing
// blanks kept, upper case (a-z, then the accented letters).
std::string file_name_from_command_tail(std::string_view command_tail);

// Runs the program: title screen, the optional command-line load, the main window until
// Exit. Returns the exit status: 0 after Exit, 1 after the start-up error message.
// `typed_tail` is the same tail as typed, in its own case, when the caller has it: the
// command-line load opens the host file it names. `read_only`: the run opens every file for
// reading alone and never writes the file the window shows (--read-only).
int MAINLINE(forms::App& app, forms::Console& console, std::string_view command_tail,
             std::string_view typed_tail = {}, bool read_only = false);

}  // namespace korvex
