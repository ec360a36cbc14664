#include "startup/command_line_options.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace korvex {

std::optional<CommandLineOption> command_line_option(int argc, const char* const* argv) {
  if (argc != 2) return std::nullopt;
  const std::string_view word = argv[1];
  if (word == "--help") return CommandLineOption::kHelp;
  if (word == "--version") return CommandLineOption::kVersion;
  return std::nullopt;
}

std::string usage_text() {
  return "Usage: korvex [FILE]\n"
         "       korvex --help | --version\n"
         "Show and edit a file's bytes, 1000 at a time, in a full-screen window.\n"
         "\n"
         "KORVEX shows a file 1000 bytes at a time as characters in a text box, lets you\n"
         "page through it (Next, Prev), edit the characters, write the block back in place\n"
         "(Save) or save it as a new file (Save as File), and shows the code of the\n"
         "character at the caret in decimal, hexadecimal and octal. FILE is loaded at\n"
         "start; without it, pick a file with Open File.\n"
         "\n"
         "Main window: Alt+O Open File, Alt+N Next, Alt+P Prev, Alt+S Save,\n"
         "             Alt+V Save as File, Alt+C Clear, Alt+X Exit; Tab and Shift+Tab\n"
         "             move between the buttons and the block; F1 shows the keys.\n"
         "             Ctrl+Z (or Alt+Backspace) undoes edits, loads and Saves,\n"
         "             Ctrl+Y redoes them; Alt+Z suspends (Ctrl+Z does not).\n"
         "File dialog: type a name, a pattern (*.TXT) or a directory and press Enter;\n"
         "             Tab to the lists, arrows to move, Enter to open; Esc cancels.\n"
         "\n"
         "Names are DOS names on drive C:, the root of this system: C:\\HOME\\USER\\A.BIN\n"
         "is /home/user/a.bin, matched without regard to case.\n"
         "\n"
         "Options:\n"
         "      --help     show this help and exit\n"
         "      --version  show the version and the licence and exit\n"
         "\n"
         "The manual: man korvex\n"
         "Report bugs to: " KORVEX_BUG_ADDRESS "\n";
}

std::string version_text() {
  return "korvex " KORVEX_VERSION "\n"
         "Copyright (c) 2026 the KORVEX authors\n"
         "MIT License: you may use, copy, change and pass on this program.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

int print_option_text(CommandLineOption option, std::FILE* out, std::FILE* err) {
  const std::string text = option == CommandLineOption::kHelp ? usage_text() : version_text();
  errno = 0;
  if (std::fputs(text.c_str(), out) != EOF && std::fflush(out) == 0) return 0;
  const int error = errno;
  std::fprintf(err, "korvex: write error%s%s\n", error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "");
  return 1;
}

}  // namespace korvex
