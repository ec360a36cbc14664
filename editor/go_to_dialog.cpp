/*
 * Shows a box with one position field and two lines of hints, and hands back the text as typed.
 * Reading the text and checking its range are left to the caller, so the box also closes with OK
 * on a position the file does not have.
 */
#include "editor/go_to_dialog.h"

#include "editor/dialog_box.h"
#include "forms/controls/label.h"
#include "forms/controls/number_box.h"

namespace korvex {

namespace {

constexpr const char* kHelp =
    "Go To\n"
    "\n"
    "Type a position of the file, 1 to its size: decimal\n"
    "(2500) or hexadecimal with 0x before or h after it\n"
    "(0x9C4, 9C4h); +n or -n to count from the caret's\n"
    "byte (+1000, -0x10); end for the last byte, end-n to\n"
    "count back from it. The caret is put on the position,\n"
    "in the block on screen or in the block that holds it,\n"
    "loaded. Alt+Left in the window goes back.\n"
    "\n"
    "Enter  OK          Esc  Cancel";

}  // namespace

std::optional<std::string> ask_for_position(forms::App& app, const std::string& position_text) {
  DialogBox box(app, "GoToBox", "Go To", 10, 46, kHelp);
  box.add<forms::Label>("PositionLabel", 1, 2, 1, 10, 0).set_caption("&Position");
  forms::NumberBox& position = box.add<forms::NumberBox>("Position", 0, 12, 3, 30, 1);
  position.set_border_style(forms::kSingleBorder);
  position.set_back_colour(forms::kWhite);
  // Lets "+1000", "-0x10" and "end-5" be typed: the signs and the n are extra, while e and d are
  // already hexadecimal digits.
  position.set_also_accepted("+-nN");
  position.set_text(position_text);
  // Selected whole, so that the first character typed replaces the old position.
  position.set_selection(0, static_cast<int>(position_text.size()));
  box.add<forms::Label>("Hint", 3, 2, 1, 40, 2).set_caption("decimal, or hex as 0x9C4 or 9C4h;");
  box.add<forms::Label>("Relative", 4, 2, 1, 40, 3).set_caption("+n, -n from the caret, end, end-n");
  if (!box.run()) return std::nullopt;
  return position.text();
}

}  // namespace korvex
