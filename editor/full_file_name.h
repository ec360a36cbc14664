#pragma once

#include <string>
#include <string_view>

// The full name of a file chosen in a file dialog.
namespace korvex {

// `directory` and `file_name` joined by "\", or without one when the directory already ends
// in "\" (the root of a drive).
std::string full_file_name(std::string_view directory, std::string_view file_name);

}  // namespace korvex
