#pragma once

#include <memory>
#include <string_view>

#include "forms/controls/form.h"

// The form behind a message box: the text in rows, an OK button that is both the default
// and the cancel button, the title in the border when one is given, centred on a screen of
// the given size.
namespace forms {

std::unique_ptr<Form> make_message_box(App& app, std::string_view text, std::string_view title, int screen_rows,
                                       int screen_columns);

}  // namespace forms
