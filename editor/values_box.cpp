/*
 * Builds a modal box that lists ten number readings in two byte orders, and returns the one picked
 * as a position, if any. The constants fix a grid that the labels are laid on, and a row of
 * buttons is made from a table. A button's handler stores its value in a local of show_values and
 * hides the box; the local is returned once run comes back.
 */
#include "editor/values_box.h"

#include <array>
#include <string>

#include "editor/dialog_box.h"
#include "forms/controls/command_button.h"
#include "forms/controls/label.h"

namespace korvex {

namespace {

constexpr const char* kHelp =
    "Values at the Caret\n"
    "\n"
    "The bytes from the caret on, read as whole numbers of\n"
    "8 to 64 bits, unsigned and signed, and as floats of 32\n"
    "and 64 bits: little-endian (lowest byte first) and\n"
    "big-endian side by side. A value whose bytes run past\n"
    "the end of the file is blank. The block's edits count;\n"
    "past its end the bytes come from the file.\n"
    "\n"
    "1 to 4 (Alt+1 to Alt+4) go to the 32- or 64-bit value\n"
    "as a position, as Go To does.\n"
    "\n"
    "Tab  next button      Enter, Esc  Close";

constexpr int kHeight = 18;
constexpr int kWidth = 78;
constexpr int kNameColumn = 2;
constexpr int kNameWidth = 16;
// The little-endian cells take columns 19 to 44 and the big-endian ones 47 to 72, inside the width
// of 78; widening a cell means moving the second column too.
constexpr int kLittleColumn = 19;
constexpr int kBigColumn = 47;
constexpr int kValueWidth = 26;
// Row 0 holds the position and the binary reading and row 2 the headings, so the ten kinds fill
// rows 3 to 12.
constexpr int kFirstValueRow = 3;
constexpr int kButtonWidth = 10;

// The box's Go To buttons, left to right; after Close in the tab order.
struct GoButton {
  const char* name;
  const char* caption;
  ValueToGoTo value;
};
constexpr std::array<GoButton, 4> kGoButtons = {{
    {"GoU32LE", "&1 32 LE", {ValueKind::kU32, true}},
    {"GoU32BE", "&2 32 BE", {ValueKind::kU32, false}},
    {"GoU64LE", "&3 64 LE", {ValueKind::kU64, true}},
    {"GoU64BE", "&4 64 BE", {ValueKind::kU64, false}},
}};

// The names of a row's cells: "U16LE", "U16BE" and so on.
constexpr std::array<const char*, kValueKinds> kRowNames = {"U8",  "S8",  "U16", "S16", "U32",
                                                            "S32", "U64", "S64", "F32", "F64"};

forms::Label& text_label(DialogBox& box, const std::string& name, int row, int column, int width,
                         const std::string& caption, forms::Alignment alignment = forms::Alignment::kLeft) {
  forms::Label& label = box.add<forms::Label>(name.c_str(), row, column, 1, width, 0);
  // Access marks are turned off before the caption is set, so an ampersand in it is shown as a
  // plain character.
  label.set_access_marks(false);
  label.set_alignment(alignment);
  label.set_caption(caption);
  return label;
}

void add_readings(DialogBox& box, const CaretValues& values) {
  text_label(box, "PositionLabel", 0, kNameColumn, kNameWidth, "Position");
  text_label(box, "Position", 0, kLittleColumn, kValueWidth, values.position, forms::Alignment::kRight);
  text_label(box, "BinaryLabel", 0, kBigColumn, 8, "Binary");
  // The label takes the first 8 columns of the big-endian cell and the figure the other 18, so its
  // right edge lines up with the values below.
  text_label(box, "Binary", 0, kBigColumn + 8, kValueWidth - 8, values.binary, forms::Alignment::kRight);
  text_label(box, "LittleHeading", 2, kLittleColumn, kValueWidth, "little-endian", forms::Alignment::kRight);
  text_label(box, "BigHeading", 2, kBigColumn, kValueWidth, "big-endian", forms::Alignment::kRight);
  // One index picks both the control name and the values, so kRowNames must keep the order of
  // values.rows; k = 2 makes U16Name, U16LE and U16BE on row 5.
  for (std::size_t k = 0; k < kValueKinds; ++k) {
    const int row = kFirstValueRow + static_cast<int>(k);
    const std::string name = kRowNames[k];
    text_label(box, name + "Name", row, kNameColumn, kNameWidth, std::string(values.rows[k].name));
    text_label(box, name + "LE", row, kLittleColumn, kValueWidth, values.rows[k].little, forms::Alignment::kRight);
    text_label(box, name + "BE", row, kBigColumn, kValueWidth, values.rows[k].big, forms::Alignment::kRight);
  }
}

}  // namespace

std::optional<ValueToGoTo> show_values(forms::App& app, const CaretValues& values) {
  DialogBox box(app, "ValuesBox", "Values at the Caret", kHeight, kWidth, kHelp, DialogButtons::kClose);
  add_readings(box, values);
  const int row = box.button_row();
  text_label(box, "GoToLabel", row, kNameColumn, 6, "Go to");
  // Stays empty unless a Go To button is clicked, which is how closing the box any other way gives
  // nullopt.
  std::optional<ValueToGoTo> chosen;
  // The buttons start at columns 9, 20, 31 and 42: each is 10 wide with one column between.
  int left = kNameColumn + 7;
  int tab_index = 101;
  for (const GoButton& go : kGoButtons) {
    forms::CommandButton& button = box.add<forms::CommandButton>(go.name, row, left, 2, kButtonWidth, tab_index++);
    button.set_caption(go.caption);
    // The box and the choice are captured by reference, which holds because both outlive run; the
    // value is copied into the handler.
    button.on_click = [&box, &chosen, value = go.value] {
      chosen = value;
      box.form().hide();
    };
    left += kButtonWidth + 1;
  }
  box.run();
  return chosen;
}

}  // namespace korvex
