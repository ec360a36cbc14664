#pragma once

#include <optional>
#include <string>

#include "forms/controls/app.h"

// The Go To box: a file position typed in decimal or in hexadecimal.
namespace korvex {

// Shows the box with `position_text` in its text box, all selected; gives the text as
// typed when OK closes it, nullopt for Cancel.
std::optional<std::string> ask_for_position(forms::App& app, const std::string& position_text);

}  // namespace korvex
