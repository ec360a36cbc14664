#include "editor/find_dialog.h"

#include "editor/dialog_box.h"
#include "forms/controls/check_box.h"
#include "forms/controls/label.h"
#include "forms/controls/text_box.h"

namespace korvex {

namespace {

constexpr const char* kHelp =
    "Find\n"
    "\n"
    "Type the text to find, or with Hex on its bytes as\n"
    "hexadecimal pairs (4D 5A 90 00). Match case: letters\n"
    "match only in the case typed. The search runs from\n"
    "the caret to the end of the file; Esc stops a long\n"
    "one. F3 finds the next match after the last one,\n"
    "Shift+F3 the one before it.\n"
    "\n"
    "Space, Alt+H, Alt+M  turn a box on or off\n"
    "Enter  OK          Esc  Cancel";

}  // namespace

std::optional<FindRequest> ask_what_to_find(forms::App& app, const FindRequest& last) {
  DialogBox box(app, "FindBox", "Find", 9, 50, kHelp);
  box.add<forms::Label>("WhatLabel", 1, 2, 1, 10, 0).set_caption("&Find what");
  forms::TextBox& what = box.add<forms::TextBox>("What", 0, 12, 3, 34, 1);
  what.set_border_style(forms::kSingleBorder);
  what.set_back_colour(forms::kWhite);
  what.set_text(last.text);
  what.set_selection(0, static_cast<int>(last.text.size()));
  forms::CheckBox& hex = box.add<forms::CheckBox>("Hex", 3, 12, 1, 10, 2);
  hex.set_caption("&Hex");
  hex.set_value(last.hex ? 1 : 0);
  forms::CheckBox& match_case = box.add<forms::CheckBox>("MatchCase", 3, 26, 1, 16, 3);
  match_case.set_caption("&Match case");
  match_case.set_value(last.match_case ? 1 : 0);
  if (!box.run()) return std::nullopt;
  return FindRequest{what.text(), hex.value() != 0, match_case.value() != 0};
}

}  // namespace korvex
