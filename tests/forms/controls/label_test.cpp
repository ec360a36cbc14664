#include "forms/controls/label.h"

#include <gtest/gtest.h>

#include <string>

namespace forms {
namespace {

std::string painted_row(const Label& label) {
  Screen screen(1, label.width());
  Painter painter(screen, {0, 0, 1, label.width()});
  label.paint(painter);
  return screen.row_bytes(0);
}

// The dialog's path label cut a long path at its end, hiding the current directory, the
// part that tells where the lists are.
TEST(Label, ALongCaptionCutAtTheStartKeepsItsEndBehindAMark) {
  struct Case {
    std::string caption;
    bool cut_at_start;
    std::string shown;
  };
  const Case cases[] = {
      {"C:\\SHORT", true, "C:\\SHORT   "},
      {"C:\\ABCDEFGH", true, "C:\\ABCDEFGH"},  // exactly as wide as the label
      {"C:\\LONGER\\DIR", true, "\xAELONGER\\DIR"},
      {"C:\\LONGER\\DIR", false, "C:\\LONGER\\D"},
  };
  for (const Case& c : cases) {
    Label label("lblPath");
    label.set_width(11);
    label.set_access_marks(false);
    label.set_cut_at_start(c.cut_at_start);
    label.set_caption(c.caption);
    EXPECT_EQ(painted_row(label), c.shown) << c.caption << (c.cut_at_start ? " cut at the start" : "");
  }
}

}  // namespace
}  // namespace forms
