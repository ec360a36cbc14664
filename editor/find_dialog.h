#pragma once

#include <optional>

#include "editor/find_request.h"
#include "forms/controls/app.h"

// The Find box: the text or bytes to find, "Hex" and "Match case".
namespace korvex {

// Shows the box filled in from `last` (the text all selected); the request as it stands
// when OK closes it, nullopt for Cancel.
std::optional<FindRequest> ask_what_to_find(forms::App& app, const FindRequest& last);

}  // namespace korvex
