#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forms/terminal/key_decoder.h"

// The terminal's description: every control string and number the backend uses, read from
// the terminal's entry once and held as plain data, with the fall-backs for what the entry
// lacks already applied. Only terminfo_entry.cpp, which reads the entry, uses the terminfo library.
namespace forms {

enum class ColourMode : std::uint8_t {
  kSixteen,  // every foreground and background of the palette
  kEight,    // bright foregrounds as bold normal ones, bright backgrounds as normal ones
  kNone,     // no colours: light backgrounds in reverse video, bright foregrounds bold
};

struct TerminalDescription {
  // The cells.
  ColourMode colours = ColourMode::kNone;
  std::string reset;    // all attributes off, colours included
  std::string bold;
  std::string reverse;
  std::function<std::string(int colour)> fore;  // a terminal colour number; empty without colours
  std::function<std::string(int colour)> back;
  std::function<std::string(int row, int column)> move;  // cursor to a terminal cell (from 0)
  std::function<std::string(int column)> move_in_row;    // empty when the terminal has none
  std::string clear;    // the whole terminal blank, the cursor top-left; empty when no one string does it

  // Taking the terminal over and giving it back.
  std::string screen_on;   // the alternate screen; empty when the terminal has none
  std::string screen_off;  // back to the normal screen
  std::string keypad_on;   // the keypad keys send what `keys` lists
  std::string keypad_off;
  std::string insert_off;
  std::array<std::string, 3> cursor_shape;  // hidden, normal, very visible (normal when none)
  std::string mouse_on;    // empty when the terminal reports no mouse
  std::string mouse_off;
  std::string bell;        // the bell, else a flash of the screen

  std::vector<KeySequence> keys;  // what the terminal sends for the keys the program uses
  int rows = -1;                  // the described size; -1 when none
  int columns = -1;
};

// What a description is made from: a terminal entry's capabilities by their short names.
struct TerminalEntry {
  std::function<std::string(const char* name)> string;  // "" when none; no padding marks
  std::function<int(const char* name)> number;          // -1 when none
  // A parametrised string filled in with one or two numbers.
  std::string (*fill)(const std::string& capability, int first, int second) = nullptr;
};

// The description an entry gives: the colour mode from the colours it counts, the moves of
// ECMA-48 written without the entry's interpreter, and each fall-back (a very visible cursor
// as the normal one, a clear as a move home and an erase below, the bell as a flash, the
// mouse in xterm's extended reports where the entry's mouse key is theirs).
TerminalDescription describe_terminal(const TerminalEntry& entry);

// The description of $TERM for `tty_fd`, read on the first call and kept for the process.
// Throws TerminalUnavailable when the type is unset or has no description, or when the
// description cannot place the cursor. Writes nothing to the terminal.
const TerminalDescription& terminal_description(int tty_fd);

}  // namespace forms
