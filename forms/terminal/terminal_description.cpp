/*
 * Turns one terminal entry into a filled-in TerminalDescription, applying the fall-backs on the
 * way. describe_terminal runs the helpers for cells, modes (which brings in the mouse) and keys,
 * then takes the size. The helpers write separate fields and could run in another order, but
 * inside describe_cells the cursor move must be set before the fall-back for clear calls it. The
 * closures hold copies of the capability strings and of the fill pointer, so they do not refer to
 * the entry afterwards.
 */
#include "forms/terminal/terminal_description.h"

#include <string>

#include "forms/terminal/terminal_keys.h"

namespace forms {
namespace {

ColourMode colour_mode(const TerminalEntry& entry) {
  // Both strings are needed: with one missing, the colour count is not even looked at. Otherwise
  // 256 colours give kSixteen and 8 to 15 give kEight; a missing count (-1) falls through to
  // kNone.
  if (entry.string("setaf").empty() || entry.string("setab").empty()) return ColourMode::kNone;
  const int colours = entry.number("colors");
  if (colours >= 16) return ColourMode::kSixteen;
  if (colours >= 8) return ColourMode::kEight;
  return ColourMode::kNone;
}

// The colours and moves as functions of their numbers. The moves of nearly every terminal
// are ECMA-48's own, written here without the entry's interpreter.
void describe_cells(const TerminalEntry& entry, TerminalDescription& description) {
  description.colours = colour_mode(entry);
  description.reset = entry.string("sgr0");
  description.bold = entry.string("bold");
  description.reverse = entry.string("rev");
  const auto fill = entry.fill;
  // Without colours both functions stay empty, and calling an empty std::function throws, so a
  // user checks `colours` first.
  if (description.colours != ColourMode::kNone) {
    description.fore = [fill, setaf = entry.string("setaf")](int colour) { return fill(setaf, colour, 0); };
    description.back = [fill, setab = entry.string("setab")](int colour) { return fill(setab, colour, 0); };
  }
  const std::string cup = entry.string("cup");
  // The %i in this string adds one to both numbers, hence the + 1 below: move(0, 0) gives
  // "\033[1;1H". Other strings go to fill with the numbers still counted from 0, as a %i in them
  // does the adding.
  if (cup == "\033[%i%p1%d;%p2%dH") {
    description.move = [](int row, int column) {
      return "\033[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    };
  } else {
    description.move = [fill, cup](int row, int column) { return fill(cup, row, column); };
  }
  const std::string hpa = entry.string("hpa");
  if (hpa == "\033[%i%p1%dG") {
    description.move_in_row = [](int column) { return "\033[" + std::to_string(column + 1) + "G"; };
  } else if (!hpa.empty()) {
    description.move_in_row = [fill, hpa](int column) { return fill(hpa, column, 0); };
  }
  description.clear = entry.string("clear");
  const std::string erase_below = entry.string("ed");
  // Uses the move set above. With neither string present, clear stays empty and the display blanks
  // the terminal with spaces.
  if (description.clear.empty() && !erase_below.empty()) description.clear = description.move(0, 0) + erase_below;
}

// The mouse reports the window reads: presses, and the wheel, in xterm's extended form
// where the terminal's description offers it.
void describe_mouse(const TerminalEntry& entry, TerminalDescription& description) {
  const std::string key = entry.string("kmous");
  if (key.empty()) return;
  const std::string switching = entry.string("XM");
  if (!switching.empty()) {
    // One string serves both ways: its parameter is 1 for on and 0 for off.
    description.mouse_on = entry.fill(switching, 1, 0);
    description.mouse_off = entry.fill(switching, 0, 0);
  } else if (key == "\033[<") {
    // Mode 1006 selects the reports that start with "\033[<", so it is requested where kmous has
    // that form; 1000 turns on the reporting of presses.
    description.mouse_on = "\033[?1006;1000h";
    description.mouse_off = "\033[?1006;1000l";
  } else {
    description.mouse_on = "\033[?1000h";
    description.mouse_off = "\033[?1000l";
  }
}

void describe_modes(const TerminalEntry& entry, TerminalDescription& description) {
  description.screen_on = entry.string("smcup");
  description.screen_off = entry.string("rmcup");
  description.keypad_on = entry.string("smkx");
  description.keypad_off = entry.string("rmkx");
  description.insert_off = entry.string("rmir");
  description.cursor_shape = {entry.string("civis"), entry.string("cnorm"), entry.string("cvvis")};
  // Index 2 is the overwrite cursor; without this step, switching to it from a hidden cursor would
  // send nothing and leave it hidden.
  if (description.cursor_shape[2].empty()) description.cursor_shape[2] = description.cursor_shape[1];
  describe_mouse(entry, description);
  description.bell = entry.string("bel");
  if (description.bell.empty()) description.bell = entry.string("flash");
}

std::vector<KeySequence> key_sequences(const TerminalEntry& entry) {
  std::vector<KeySequence> keys;
  for (const KeyCapability& capability : key_capabilities()) {
    std::string sequence = entry.string(capability.name);
    // Two capabilities with the same string are both listed, in table order.
    if (!sequence.empty()) keys.push_back({std::move(sequence), capability.key, capability.modifiers});
  }
  return keys;
}

}  // namespace

TerminalDescription describe_terminal(const TerminalEntry& entry) {
  TerminalDescription description;
  describe_cells(entry, description);
  describe_modes(entry, description);
  description.keys = key_sequences(entry);
  // A missing size comes through as -1, unchanged.
  description.rows = entry.number("lines");
  description.columns = entry.number("cols");
  return description;
}

}  // namespace forms
