#pragma once

#include <memory>
#include <string_view>

#include "forms/controls/form.h"

// The forms behind message boxes: the text in rows, the buttons in a row below it, the title
// in the border when one is given, centred on a screen of the given size.
namespace forms {

// One OK button, both the default and the cancel button.
std::unique_ptr<Form> make_message_box(App& app, std::string_view text, std::string_view title, int screen_rows,
                                       int screen_columns);

// A question with the buttons "Yes" and "No" (access keys Y and N, typed with or without
// Alt). No has the focus first and is both the default and the cancel button, so Enter on
// it, Esc and a box closed any other way answer No. `yes` is set true when Yes is pressed.
std::unique_ptr<Form> make_yes_no_box(App& app, std::string_view text, std::string_view title, int screen_rows,
                                      int screen_columns, bool& yes);

// Shows the Yes/No question modally on the app's screen; true when it was answered Yes.
bool ask_yes_no(App& app, std::string_view text, std::string_view title = {});

}  // namespace forms
