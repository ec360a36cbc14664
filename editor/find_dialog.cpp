/*
 * Puts up the Find and Replace boxes and turns what their controls hold into a request. Both go
 * the same way: make a DialogBox, add the labels, the text fields and the two check boxes through
 * shared helpers that leave pointers in a RequestFields, let the user answer, then read the
 * controls back through those pointers. Nothing here judges the text, so an empty field or broken
 * hex reaches the caller as typed.
 */
#include "editor/find_dialog.h"

#include "editor/dialog_box.h"
#include "forms/controls/check_box.h"
#include "forms/controls/label.h"
#include "forms/controls/text_box.h"

namespace korvex {

namespace {

constexpr const char* kHint = "With Hex on, ?? matches any byte";

constexpr const char* kHelp =
    "Find\n"
    "\n"
    "Type the text to find, or with Hex on its bytes as\n"
    "hexadecimal pairs (4D 5A 90 00); ?? matches any byte\n"
    "(4D 5A ?? 00). Match case: letters match only in the\n"
    "case typed. The search runs from the caret to the end\n"
    "of the file; Esc stops a long one. F3 finds the next\n"
    "match after the last one, Shift+F3 the one before it.\n"
    "\n"
    "Space, Alt+H, Alt+M  turn a box on or off\n"
    "Enter  OK          Esc  Cancel";

constexpr const char* kReplaceHelp =
    "Replace\n"
    "\n"
    "Find what as in Find: text, or with Hex on byte pairs\n"
    "where ?? matches any byte. Replace with: text, or\n"
    "with Hex on byte pairs; empty removes the match.\n"
    "Replace: the match at the caret, or the next one after\n"
    "it, then the next match is selected. A match in\n"
    "another block is reached as Find reaches it.\n"
    "Replace All: every match in the block.\n"
    "The block is changed as by typing; Save writes it.\n"
    "\n"
    "Enter  Replace     Alt+A  Replace All   Esc  Cancel";

// The boxes of the request, where the box's layout puts them.
struct RequestFields {
  // These point at controls added to a DialogBox, so request_of must read them while that box
  // still exists.
  forms::TextBox* what;
  // Stays null in the Find box, where the empty braces set it so; request_of does not touch it.
  forms::TextBox* with;  // Replace only
  forms::CheckBox* hex;
  forms::CheckBox* match_case;
};

// The height of 3 leaves one row for the text between the border lines.
forms::TextBox& text_field(DialogBox& box, const char* name, int top, int left, int width, int tab_index,
                           const std::string& text) {
  forms::TextBox& field = box.add<forms::TextBox>(name, top, left, 3, width, tab_index);
  field.set_border_style(forms::kSingleBorder);
  field.set_back_colour(forms::kWhite);
  field.set_text(text);
  field.set_selection(0, static_cast<int>(text.size()));
  return field;
}

// The tab indexes 4 to 6 are fixed here, so a box must give its own fields lower ones: Find uses 0
// and 1, Replace 0 to 3.
void add_check_boxes(DialogBox& box, RequestFields& fields, int top, int left, const FindRequest& last) {
  fields.hex = &box.add<forms::CheckBox>("Hex", top, left, 1, 10, 4);
  fields.hex->set_caption("&Hex");
  fields.hex->set_value(last.hex ? 1 : 0);
  fields.match_case = &box.add<forms::CheckBox>("MatchCase", top, left + 14, 1, 16, 5);
  fields.match_case->set_caption("&Match case");
  fields.match_case->set_value(last.match_case ? 1 : 0);
  box.add<forms::Label>("Hint", top + 1, left, 1, 34, 6).set_caption(kHint);
}

FindRequest request_of(const RequestFields& fields) {
  // Filled by position: the two flags are both bool, so swapping them would still compile.
  return {fields.what->text(), fields.hex->value() != 0, fields.match_case->value() != 0};
}

}  // namespace

std::optional<FindRequest> ask_what_to_find(forms::App& app, const FindRequest& last) {
  DialogBox box(app, "FindBox", "Find", 9, 50, kHelp);
  RequestFields fields{};
  box.add<forms::Label>("WhatLabel", 1, 2, 1, 10, 0).set_caption("&Find what");
  fields.what = &text_field(box, "What", 0, 12, 34, 1, last.text);
  add_check_boxes(box, fields, 3, 12, last);
  if (!box.run()) return std::nullopt;
  return request_of(fields);
}

std::optional<ReplaceRequest> ask_what_to_replace(forms::App& app, const FindRequest& last,
                                                  const std::string& last_with) {
  DialogBox box(app, "ReplaceBox", "Replace", 12, 50, kReplaceHelp,
                {{"Replace", "&Replace"}, {"ReplaceAll", "Replace &All"}, {"Cancel", "Cancel"}});
  RequestFields fields{};
  box.add<forms::Label>("WhatLabel", 1, 1, 1, 12, 0).set_caption("&Find what");
  fields.what = &text_field(box, "What", 0, 14, 32, 1, last.text);
  box.add<forms::Label>("WithLabel", 4, 1, 1, 12, 2).set_caption("Replace &with");
  fields.with = &text_field(box, "With", 3, 14, 32, 3, last_with);
  add_check_boxes(box, fields, 6, 14, last);
  // The number is the button's place in the list above: 0 Replace, 1 Replace All, 2 Cancel.
  // Reordering that list means changing both tests below.
  const int pressed = box.choose();
  if (pressed == 2) return std::nullopt;
  return ReplaceRequest{request_of(fields), fields.with->text(),
                        pressed == 0 ? ReplaceRequest::Action::kReplace : ReplaceRequest::Action::kReplaceAll};
}

}  // namespace korvex
