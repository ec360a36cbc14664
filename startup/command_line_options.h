#pragma once

#include <cstdio>
#include <optional>
#include <string>

// The two options of the command line. Only a command tail that is exactly "--help" or
// "--version" is an option; any other tail is a file name.
namespace korvex {

enum class CommandLineOption { kHelp, kVersion };

std::optional<CommandLineOption> command_line_option(int argc, const char* const* argv);

// What the options print, each ending with a line end.
std::string usage_text();
std::string version_text();

// Writes the option's text to out and returns the exit status: 0, or 1 after a failed
// write, which is reported on err as "korvex: write error: REASON".
int print_option_text(CommandLineOption option, std::FILE* out, std::FILE* err);

}  // namespace korvex
