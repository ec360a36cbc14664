/*
 * Checks how the main window looks and what it holds before a file is loaded. The fixture loads
 * the form and paints it once onto an 80 by 25 `screen`, and the drawing tests compare that
 * picture with `kMap`, with exact button rows and with a table of colours. A test that changes a
 * caption must paint again before it reads the screen. The help test instead queues keys on
 * `backend` and shows the window modally, which lets the script run.
 */
#include "editor/korvex_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/controls/app.h"
#include "forms/terminal/headless_backend.h"

namespace korvex {
namespace {

// The main window as the user sees it right after start-up. Letters, digits and signs
// must stand exactly here; "+-|=" mark border cells (any glyph), dots the blank cells of
// value labels. Button rows are checked separately: a caption only has to sit in its cells.
const std::vector<std::string> kMap = {
    " 1234567890123456789012345678901234567890123456789012345678901234567890",
    "+------------------------------------------------------------------------------+",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "|                                                                              |",
    "+------------------------------------------------------------------------------+",
    " +--------------+     +--------------+    +--------------+    +--------------+",
    " |..............|     |..............|    |..............|    |..............|",
    " +--------------+     +--------------+    +--------------+    +--------------+",
    "--------------------------------------------------------------------------------",
    " The file name is        ......................................................",
    " The Size of the file is  .............",
    "         File Byte(s) in Memory        Amount of Byte(s)  .....................",
    " Starting Byte  ....................   Ending Byte        .....................",
    "--------------------------------------------------------------------------------",
    "         Stat :  READY                 Byte(s) in Memory  .....................",
    "================================================================================",
    "                                   Memory Block",
    "",
    "",
    "",
    "          K O R V E X      B Y       C O R N E L I U S      V A R G A",
};

// Gives each test a freshly loaded, visible window that is already painted, so a drawing test can
// read `screen` at once.
class KorvexFormTest : public ::testing::Test {
 protected:
  KorvexFormTest() : app(backend) {
    app.register_form(kKorvexFormName, load_korvex_form);
    window = &app.form_as<KorvexForm>("KORVEX");
    window->set_visible(true);
    window->paint_all(screen);
  }

  // `app` is built with `backend`, so `backend` has to be declared first; members are constructed
  // in this order and destroyed in reverse.
  forms::HeadlessBackend backend;
  forms::App app;
  KorvexForm* window = nullptr;
  forms::Screen screen{25, 80};
};

TEST_F(KorvexFormTest, DrawsEveryTextOfTheMapAtItsPlace) {
  for (int row = 0; row < 25; ++row) {
    const std::string& expected = kMap[static_cast<std::size_t>(row)];
    for (int column = 0; column < 80; ++column) {
      const char want = column < static_cast<int>(expected.size()) ? expected[static_cast<std::size_t>(column)] : ' ';
      const auto got = static_cast<char>(screen.at(row, column).byte);
      const std::string where = "row " + std::to_string(row) + " column " + std::to_string(column);
      if (want == '+' || want == '-' || want == '|' || want == '=') {
        // Only presence is checked, because the borders are drawn with line glyphs such as B3, not
        // with the signs in the map.
        EXPECT_NE(got, ' ') << where << ": a border cell is blank";
      } else if (want == '.') {
        // The value labels have no caption before a load, so their cells must be blank.
        EXPECT_EQ(got, ' ') << where;
      } else if (row != 20 && row != 22) {
        EXPECT_EQ(got, want) << where << "\n" << screen.to_string();
      }
    }
  }
}

TEST_F(KorvexFormTest, ButtonCaptionsStandInsideTheirCells) {
  struct Case {
    const char* caption;
    int row, first_column, last_column;
  };
  const Case cases[] = {{"Open File", 20, 1, 14},    {"Clear", 20, 68, 79}, {"Save as File", 22, 1, 14},
                        {"Prev", 22, 18, 31},        {"Save", 22, 34, 46},  {"Next", 22, 50, 63},
                        {"Exit", 22, 68, 79}};
  for (const Case& c : cases) {
    // Both columns are inclusive, hence the + 1: Open File has the cells 1 to 14, which is 14
    // cells with the brackets.
    const std::string cells =
        screen.row_bytes(c.row).substr(static_cast<std::size_t>(c.first_column),
                                       static_cast<std::size_t>(c.last_column - c.first_column + 1));
    EXPECT_NE(cells.find(c.caption), std::string::npos) << c.caption << " in '" << cells << "'";
  }
  // The buttons are one row high, so the row between the two button rows stays empty.
  EXPECT_EQ(screen.row_bytes(21), std::string(80, ' '));
}

// The Save button read "[   Save    ]" where the window's map draws "[    Save   ]": every
// button face must read exactly as the map shows it.
TEST_F(KorvexFormTest, ButtonRowsReadExactlyAsTheMapDrawsThem) {
  // The spare blank does not go to the same side in every face. Clear leaves 5 of its 10 inner
  // cells free, 2 on the left and 3 on the right, while Save leaves 7 of 11 free, 4 on the left
  // and 3 on the right. One rounding rule for all buttons would break one of these rows.
  EXPECT_EQ(screen.row_bytes(20),
            " [ Open File  ]                    Memory Block                     [  Clear   ]");
  EXPECT_EQ(screen.row_bytes(22),
            " [Save as File]   [    Prev    ]  [    Save   ]   [    Next    ]    [   Exit   ]");
}

TEST_F(KorvexFormTest, ColoursFollowTheStoredDesign) {
  struct Case {
    int row, column;
    std::uint8_t fore, back;
    const char* what;
  };
  // The positions come from `kMap`: in row 18 "Stat :" starts at column 9 and READY at column 17,
  // so two labels on the same row are told apart by their text colour.
  const Case cases[] = {
      {18, 17, forms::kRed, forms::kCyan, "READY"},  {18, 9, forms::kBlack, forms::kCyan, "Stat :"},
      {0, 1, forms::kBlack, forms::kLightGrey, "the ruler"}, {4, 40, forms::kBlack, forms::kLightGrey, "text1"},
      {13, 1, forms::kBlack, forms::kCyan, "a label"},       {24, 10, forms::kBlack, forms::kCyan, "the banner"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen.at(c.row, c.column).fore, c.fore) << c.what;
    EXPECT_EQ(screen.at(c.row, c.column).back, c.back) << c.what;
  }
}

TEST_F(KorvexFormTest, StoredStateBeforeAnyLoad) {
  EXPECT_EQ(window->controls().size(), 34u);
  EXPECT_EQ(window->controls()[9], window->PREV_BT);
  // `kMap` has no such text, so this caption is stored in the form but must not appear on the
  // screen.
  EXPECT_EQ(window->Label12->caption(), "Label12");
  // 59 is also the length of the text in the map's row 24, and 70 the number of digits in its row
  // 0.
  EXPECT_EQ(window->Label13->caption().size(), 59u);
  EXPECT_EQ(window->Label14->caption().size(), 70u);
  EXPECT_EQ(window->text1->text(), "");
  for (const forms::Label* figure : {window->file_size, window->start_byte, window->end_byte, window->amount,
                                     window->byte_in_mem, window->hold_filename, window->ansi_code}) {
    EXPECT_EQ(figure->caption(), "") << figure->name();
  }
  std::vector<std::string> order;
  for (const forms::Control* control : window->tab_order()) order.push_back(control->name());
  // The tab order is separate from the order in controls(), and the block comes last, after all
  // seven buttons.
  EXPECT_EQ(order, (std::vector<std::string>{"open_file_bt", "save_bt", "PREV_BT", "save", "next_bt", "new_bt",
                                             "exit_bt", "text1"}));
}

}  // namespace
}  // namespace korvex

namespace korvex {
namespace {

TEST_F(KorvexFormTest, F1ShowsTheKeysAndTheFocusComesBack) {
  std::string help;
  // The focus starts on open_file_bt, the first in the tab order, so two tabs pass save_bt and
  // reach PREV_BT.
  backend.key(forms::Key::kTab).key(forms::Key::kTab);  // the focus on PREV_BT
  // The frame is copied while the help is still open; Escape closes it afterwards. The second
  // round below closes it with Enter, and both ways must give the focus back.
  backend.key(forms::Key::kF1).then([&] { help = backend.frame_text(); }).key(forms::Key::kEscape);
  backend.then([this] { EXPECT_EQ(window->focused(), window->PREV_BT); });
  backend.key(forms::Key::kF1).key(forms::Key::kEnter);
  backend.then([this] { EXPECT_EQ(window->focused(), window->PREV_BT); }).alt('x');
  // The fixture has already made the window visible, so it is hidden before it is shown modally.
  // show(1) returns once Alt+X has ended the window.
  window->set_visible(false);
  window->show(1);
  EXPECT_NE(help.find("Alt+O  Open File"), std::string::npos) << help;
  EXPECT_NE(help.find(" Help "), std::string::npos) << help;
  // Alt+X unloads the form rather than hiding it, so the checks after show() use the copied text
  // and `app`, not `window`.
  EXPECT_FALSE(app.is_loaded(kKorvexFormName));
}

}  // namespace
}  // namespace korvex

namespace korvex {
namespace {

// "ANSI Code = 100" and up are one cell wider than the box's interior; wrapped at the blank
// they lost their digits, so the box showed only "ANSI Code =".
TEST_F(KorvexFormTest, AThreeDigitCodeShowsInFullInItsBox) {
  window->ansi_code->set_caption("ANSI Code = 255");
  // The fixture painted before the caption changed, so the screen needs a new paint.
  window->paint_all(screen);
  // The box spans columns 1 to 16 with 14 cells inside, and the caption has 15 characters. It
  // therefore starts on the left border's cell, column 1, and ends at column 15, which leaves the
  // right border, B3, in place at column 16.
  EXPECT_EQ(screen.row_bytes(10).substr(1, 16), "ANSI Code = 255\xB3");
}

}  // namespace
}  // namespace korvex
