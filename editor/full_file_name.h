#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dialogs/cmndlg.h"

// The full name of a file chosen in a file dialog, and asking for one.
namespace korvex {

// `directory` and `file_name` joined by "\", or without one when the directory already ends
// in "\" (the root of a drive).
std::string full_file_name(std::string_view directory, std::string_view file_name);

// FileOpen or FileSave.
using FileDialog = decltype(&FileOpen);

// Asks for a file with `dialog` as the main window does (no name, directory or pattern of
// its own, the dialog's own title unless `title` gives one; black on light grey) and gives its
// full name; nullopt when the directory came back empty, which is how a cancelled dialog
// shows (the cancel flag is not needed).
std::optional<std::string> ask_for_full_name(forms::App& app, FileDialog dialog, const std::string& title = "");

}  // namespace korvex
