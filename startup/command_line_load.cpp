#include "startup/command_line_load.h"

namespace korvex {

void command_line_load(forms::App& app, std::string_view) { app.form("KORVEX"); }

}  // namespace korvex
