#pragma once

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// The command line's options and the words of the file name. A word starting with "-" is
// an option: one of the table's (--read-only or -R, before or after the file's words), or
// an unknown one. "--" ends the options, so that a file name may start with "-" after it.
// --help and --version are options only as the whole command line; with other words they
// are part of the file name, as any word is.
namespace korvex {

enum class CommandLineOption { kHelp, kVersion, kReadOnly };

struct CommandLine {
  std::optional<CommandLineOption> alone;  // --help or --version as the whole command line
  std::vector<CommandLineOption> options;  // the other options given, in order
  std::string unknown_option;              // the first word that is no option; empty when none
  std::vector<const char*> file_words;     // argv[0], then the words of the file name

  bool has(CommandLineOption option) const {
    return std::find(options.begin(), options.end(), option) != options.end();
  }
};

CommandLine parse_command_line(int argc, const char* const* argv);

// What the options print, each ending with a line end.
std::string usage_text();
std::string version_text();

// Writes the option's text to out and returns the exit status: 0, or 1 after a failed
// write, which is reported on err as "korvex: write error: REASON".
int print_option_text(CommandLineOption option, std::FILE* out, std::FILE* err);

// Says on err that `word` is no option, and how to learn the options; returns the exit
// status, 2.
int report_unknown_option(const std::string& word, std::FILE* err);

}  // namespace korvex
