/*
 * Sorts the words of the command line into options and words of a file name, and writes the texts
 * for the options and for an unknown one. Parsing looks each candidate up in one table and only
 * records what it finds; it prints nothing and ends nothing. The caller acts on the result, and
 * the two functions that write return the exit status for it to pass on.
 */
#include "startup/command_line_options.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "forms/terminal/console.h"

namespace korvex {

namespace {

struct OptionWord {
  std::string_view word;
  CommandLineOption option;
  bool alone;  // an option only as the whole command line: it prints and ends the program
};

// Words are compared whole and with regard to case, so "-r" or "--read" is unknown. Two spellings
// may share one option, as the last two rows do.
constexpr OptionWord kOptionWords[] = {
    {"--help", CommandLineOption::kHelp, true},
    {"--version", CommandLineOption::kVersion, true},
    {"--read-only", CommandLineOption::kReadOnly, false},
    {"-R", CommandLineOption::kReadOnly, false},
};

// The pointer leads into the static table, so it stays valid after the call; nullptr means that no
// row matches.
const OptionWord* option_word(std::string_view word) {
  for (const OptionWord& entry : kOptionWords) {
    if (entry.word == word) return &entry;
  }
  return nullptr;
}

}  // namespace

// The result keeps argv's own pointers in file_words, so argv must outlive it. For example,
// "korvex -R A.BIN B" gives options {kReadOnly} and file_words {"korvex", "A.BIN", "B"}.
CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine line;
  // The program name goes first to give file_words the layout of argv: command_tail starts at
  // index 1 and would otherwise lose the first word of the file name.
  line.file_words.push_back(argc > 0 ? argv[0] : "korvex");
  // Two arguments mean one word after the program name, the only case in which --help and
  // --version count as options.
  if (argc == 2) {
    const OptionWord* entry = option_word(argv[1]);
    if (entry != nullptr && entry->alone) {
      line.alone = entry->option;
      return line;
    }
  }
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // The test for an empty word must come before front(), which is undefined on an empty view.
    if (options_ended || word.empty() || word.front() != '-') {
      line.file_words.push_back(argv[i]);
      continue;
    }
    // Only the first "--" is dropped. After it the test above takes every word, so "korvex -- --"
    // names a file "--".
    if (word == "--") {
      options_ended = true;
      continue;
    }
    const OptionWord* entry = option_word(word);
    // Reached when other words are present: "korvex --help x" yields the file words "--help" and
    // "x".
    if (entry != nullptr && entry->alone) {
      line.file_words.push_back(argv[i]);
    } else if (entry != nullptr) {
      // Repeats are kept, which does no harm as has() asks only whether the option occurs.
      line.options.push_back(entry->option);
    } else if (line.unknown_option.empty()) {
      // Later unknown words are passed over, so the report names the first. The word starts with
      // "-" and so can't be empty, which lets an empty unknown_option mean none.
      line.unknown_option = word;
    }
  }
  return line;
}

// KORVEX_BUG_ADDRESS must expand to a string literal, since it is joined to its neighbours at
// compile time.
std::string usage_text() {
  return "Usage: korvex [--read-only] [--] [FILE]\n"
         "       korvex --help | --version\n"
         "Show and edit a file's bytes, 1000 at a time, in a full-screen window.\n"
         "\n"
         "KORVEX shows a file 1000 bytes at a time as characters in a text box, lets you\n"
         "page through it (Next, Prev), edit the characters, write the block back in place\n"
         "(Save) or save it as a new file (Save as File), and shows the code of the\n"
         "character at the caret in decimal, hexadecimal and octal. FILE is loaded at\n"
         "start; without it, pick a file with Open File.\n"
         "\n"
         "Main window:  Alt+O Open File, Alt+N Next, Alt+P Prev, Alt+S Save,\n"
         "              Alt+V Save as File, Alt+C Clear, Alt+X Exit (or Esc, then the\n"
         "              letter within a second); Tab and Shift+Tab move between the\n"
         "              buttons and the block; F1 shows the keys.\n"
         "              Ctrl+G Go To a position (2500, 0x9C4 or 9C4h), from the caret\n"
         "              (+n, -n) or from the end (end, end-n);\n"
         "              Ctrl+F Find text or hex bytes (4D 5A, ?? for any byte) from the\n"
         "              caret on; F3, Shift+F3 the next, the previous match of the last\n"
         "              search; Ctrl+R Replace the match at the caret or the next one,\n"
         "              or every match in the block (Replace All);\n"
         "              Alt+Left back to where the caret was before the last Go To,\n"
         "              Find or F7; F4 the values at the caret (8- to 64-bit numbers\n"
         "              and floats, little- and big-endian), with buttons to go to one.\n"
         "              F6 compare with another file (Cancel ends it): differing bytes\n"
         "              show on yellow; F7, Shift+F7 the next, the previous difference.\n"
         "              Ctrl+Z (or Alt+Backspace) Undo, Ctrl+Y Redo: edits, loads\n"
         "              and Saves; Alt+Z suspends (Ctrl+Z does not).\n"
         "Memory block: arrows, Home, End, PgUp, PgDn, Ctrl+Home, Ctrl+End move the\n"
         "              caret, with Shift they select; Insert overwrite on and off;\n"
         "              Backspace, Delete remove; Enter inserts CR LF;\n"
         "              Ctrl+V and 000 to 255, or Ctrl+V x and two hex digits, type\n"
         "              the byte with that code (Ctrl+V 065, Ctrl+V x41);\n"
         "              F2 shows the block in hex (rows of 16 bytes with their positions)\n"
         "              or as characters again. In hex 0-9 and A-F replace the digit at\n"
         "              the caret, Insert adds a 00 byte, Ctrl+T moves to the glyphs\n"
         "              and back, where typed characters replace bytes.\n"
         "              Bytes that differ from the file are red until saved.\n"
         "File dialog:  type a name, a pattern (*.TXT) or a directory and press Enter;\n"
         "              Tab to the lists, arrows to move, Enter to open; Alt+N back\n"
         "              to the name; Esc cancels.\n"
         "\n"
         "Names are DOS names on drive C:, the root of this system: C:\\HOME\\USER\\A.BIN\n"
         "is /home/user/a.bin, matched without regard to case.\n"
         "\n"
         "Options:\n"
         "  -R, --read-only  open FILE, and every file Open File picks, for reading\n"
         "                   alone: Save writes nothing (Save as File writes other files)\n"
         "      --help       show this help and exit\n"
         "      --version    show the version and the licence and exit\n"
         "      --           end the options: the words after it are the file name,\n"
         "                   even one starting with \"-\" (korvex -- -h)\n"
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

// Every option but kHelp gets the version text, so pass only what `alone` can hold.
int print_option_text(CommandLineOption option, std::FILE* out, std::FILE* err) {
  const std::string text = option == CommandLineOption::kHelp ? usage_text() : version_text();
  // Cleared so that a failure that sets no errno isn't reported with the reason of an earlier one.
  errno = 0;
  // fputs may leave the text in the buffer; only the flush shows a failure such as a full disk.
  if (std::fputs(text.c_str(), out) != EOF && std::fflush(out) == 0) return 0;
  // Kept at once, because the calls that follow may change errno.
  const int error = errno;
  std::fprintf(err, "korvex: write error%s%s\n", error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "");
  return 1;
}

int report_unknown_option(const std::string& word, std::FILE* err) {
  std::fprintf(err, "korvex: unknown option '%s'\nTry 'korvex --help' for more information.\n",
               forms::visible_text(word).c_str());
  // Differs from the 1 of a failed write, so that a script can tell the two apart.
  return 2;
}

}  // namespace korvex
