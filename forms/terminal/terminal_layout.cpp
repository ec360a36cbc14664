#include "forms/terminal/terminal_layout.h"

#include <algorithm>

namespace forms {

TerminalLayout layout_for(int terminal_rows, int terminal_columns, int screen_rows, int screen_columns) {
  const int needed_rows = std::min(kMinimumTerminalRows, screen_rows);
  const int needed_columns = std::min(kMinimumTerminalColumns, screen_columns);
  if (terminal_rows < needed_rows || terminal_columns < needed_columns) return {};
  TerminalLayout layout;
  layout.fits = true;
  layout.rows = std::min(terminal_rows, screen_rows);
  layout.columns = std::min(terminal_columns, screen_columns);
  layout.top = (terminal_rows - layout.rows) / 2;
  layout.left = (terminal_columns - layout.columns) / 2;
  return layout;
}

}  // namespace forms
