#pragma once

#include <optional>
#include <string>

#include "editor/find_request.h"
#include "forms/controls/app.h"

// The Find box: the text or bytes to find, "Hex" and "Match case"; for Replace also what to
// put in their place.
namespace korvex {

// Shows the box filled in from `last` (the text all selected); the request as it stands
// when OK closes it, nullopt for Cancel.
std::optional<FindRequest> ask_what_to_find(forms::App& app, const FindRequest& last);

struct ReplaceRequest {
  enum class Action : std::uint8_t { kReplace, kReplaceAll };
  FindRequest find;
  std::string with;  // as typed: text, or hexadecimal byte pairs when find.hex
  Action action = Action::kReplace;
};

// The Find box with a "Replace with" field below Find what and the buttons Replace (the
// default), Replace All and Cancel, filled in from `last` and `last_with`; the request as it
// stands when Replace or Replace All closes it, nullopt for Cancel.
std::optional<ReplaceRequest> ask_what_to_replace(forms::App& app, const FindRequest& last,
                                                  const std::string& last_with);

}  // namespace korvex
