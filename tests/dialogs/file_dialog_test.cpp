/*
 * Drives the file dialog with scripted keys and clicks and checks what it shows, draws and hands
 * back. A test first queues its input and its check callbacks on the backend and then makes the
 * modal call, so the callbacks run while the dialog is up and the outcome is examined after the
 * call returns. A script therefore has to end with a step that closes the dialog or message box,
 * such as Esc or Enter. The failure tests replace the form's loader or refuse directory listings,
 * and some also check that no queued step is left over.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "dialogs/cmndlg.h"
#include "dialogs/cmndlgf.h"
#include "forms/core/cp850.h"
#include "forms/core/errors.h"
#include "tests/dialogs/file_dialog_fixture.h"

namespace korvex_test {
namespace {

using forms::Key;
using korvex::FrmCmnDlg;
using korvex::kCmnDlgFormName;

// What the dialog shows when it comes up, for the arguments it was given.
TEST_F(FileDialogTest, ShowsItsArgumentsOnEntry) {
  // The first row of strings is passed to the call and the second is what the form must show. A
  // typed "notes.txt" comes up as "NOTES.TXT", and an empty title gives the caption "Open" or
  // "Save As".
  struct Case {
    const char* label;
    DialogCall call;
    std::string file_name, directory, pattern, title;
    std::string caption, box, list_pattern, path;
  };
  // Expected start when the directory argument is empty or names nothing that exists.
  const std::string here = app.dos().current_directory('C');
  const Case cases[] = {
      {"Open, all empty", DialogCall::kOpen, "", "", "", "", "Open", "*.*", "*.*", here},
      {"Save, all empty", DialogCall::kSave, "", "", "", "", "Save As", "*.*", "*.*", here},
      {"lower-case name", DialogCall::kOpen, "notes.txt", root, "", "Pick", "Pick", "NOTES.TXT", "*.*", root},
      {"lower-case pattern", DialogCall::kOpen, "", root, "*.txt", "", "Open", "*.TXT", "*.TXT", root},
      {"Save starts in the tree", DialogCall::kSave, "", sub, "", "", "Save As", "*.*", "*.*", sub},
      {"missing directory", DialogCall::kOpen, "", root + "\\NOSUCH", "", "", "Open", "*.*", "*.*", here},
  };
  for (const Case& c : cases) {
    // Capturing the loop's case by reference works because run() plays this step before the
    // iteration ends.
    backend.then([&] {
      SCOPED_TRACE(c.label);
      FrmCmnDlg& form = dialog();
      EXPECT_EQ(form.caption(), c.caption);
      EXPECT_EQ(form.txtOpenFile->text(), c.box);
      EXPECT_EQ(form.filOpenList->pattern(), c.list_pattern);
      EXPECT_EQ(form.filOpenList->path(), c.path);
      EXPECT_EQ(form.dirOpenList->path(), c.path);
      EXPECT_EQ(form.lblOpenPath->caption(), c.path);
      EXPECT_TRUE(file_box_focused_and_selected());
      EXPECT_TRUE(form.cmdOpenOK->is_default());
      EXPECT_TRUE(form.cmdOpenCancel->is_cancel());
      EXPECT_TRUE(no_message());
    });
    backend.key(Key::kEscape);
    run(c.call, c.file_name, c.directory, c.pattern, c.title);
  }
}

// Expected positions follow from the form's 52 by 19 cells. On 80 columns left is (80 - 52) / 2 =
// 14, and on 40 it is negative, so the form starts off the screen. The tops fit (rows - 19) / 2 -
// 2: 3 - 2 = 1 for 25 rows, 12 - 2 = 10 for 43 and 15 - 2 = 13 for 50.
TEST_F(FileDialogTest, FitsThePanelAndCentresOnTheScreen) {
  struct Case {
    int rows, columns;
    int left, top;
  };
  // 39 columns: (39 - 52) / 2 truncates toward zero to -6, not down to -7.
  const Case cases[] = {{25, 80, 14, 1}, {43, 80, 14, 10}, {50, 80, 14, 13}, {25, 40, -6, 1}, {25, 39, -6, 1}};
  for (const Case& c : cases) {
    // The size has to be set before the call, because the callback compares the position of a form
    // that is already up.
    app.set_screen_size(c.rows, c.columns);
    backend
        .then([&] {
          SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
          const FrmCmnDlg& form = dialog();
          EXPECT_EQ(form.width(), 52);
          EXPECT_EQ(form.height(), 19);
          EXPECT_EQ(form.left(), c.left);
          EXPECT_EQ(form.top(), c.top);
          EXPECT_EQ(form.pctFileOpen->border_style(), forms::kNoBorder);
          EXPECT_TRUE(form.pctFileOpen->visible());
        })
        .key(Key::kEscape);
    open_in_tree();
  }
}

TEST_F(FileDialogTest, PaintsTheFormAndThePanelInTheGivenColours) {
  backend
      .then([&] {
        FrmCmnDlg& form = dialog();
        for (const char* name : {"frmCmnDlg", "pctFileOpen", "lblOpenFile", "txtOpenFile", "lblOpenPath",
                                 "filOpenList", "drvOpenList", "dirOpenList"}) {
          // The form is not looked up among its own controls, so its name selects the form object
          // itself.
          const forms::Control& painted = std::string(name) == "frmCmnDlg" ? form : form.control(name);
          EXPECT_EQ(painted.fore_colour(), forms::kYellow) << name;
          EXPECT_EQ(painted.back_colour(), forms::kBlue) << name;
        }
        EXPECT_EQ(form.cmdOpenOK->back_colour(), forms::kBlue);
        EXPECT_EQ(form.cmdOpenCancel->back_colour(), forms::kBlue);
        // The checks above read properties; this one reads a painted cell, so a colour that was
        // stored but never drawn would fail here.
        EXPECT_EQ(backend.frame().at(kPanelRow, kPanelColumn).back, forms::kBlue);
      })
      .key(Key::kEscape);
  run(DialogCall::kOpen, "", root, "", "", forms::kYellow, forms::kBlue);
}

// Cell coordinates count from zero. The frame runs from column 14 to 65 and from row 1 to 19,
// which is the form's 52 by 19.
TEST_F(FileDialogTest, DrawsTheOpenDialog) {
  backend
      .then([&] {
        const forms::Screen& screen = backend.frame();
        auto glyph = [&](int row, int column) { return screen.at(row, column).byte; };
        // In code page 850 these four bytes are the single-line corners, and 0xB3 is the vertical
        // line between them.
        EXPECT_EQ(glyph(1, 14), 0xDA);
        EXPECT_EQ(glyph(1, 65), 0xBF);
        EXPECT_EQ(glyph(19, 14), 0xC0);
        EXPECT_EQ(glyph(19, 65), 0xD9);
        EXPECT_EQ(glyph(10, 14), 0xB3);
        EXPECT_EQ(glyph(0, 14), ' ') << "nothing above the dialog";
        EXPECT_EQ(glyph(20, 14), ' ') << "nothing below the dialog";
        EXPECT_NE(screen.row_bytes(1).find(" Open "), std::string::npos) << screen.row_bytes(1);
        EXPECT_EQ(screen.row_bytes(4).substr(16, 10), "File Name:");
        // The blank after the pattern proves that the text ends there; the path check below does
        // the same with one column more than the root's length.
        EXPECT_EQ(screen.row_bytes(4).substr(28, 4), "*.* ");
        EXPECT_EQ(screen.row_bytes(6).substr(17, root.size() + 1), root + " ");
        EXPECT_EQ(screen.row_bytes(7).substr(16, 9), "ALPHA.TXT");
        EXPECT_EQ(screen.at(4, 16).back, forms::kLightGrey);
      })
      .key(Key::kEscape);
  open_in_tree();
}

// How the caller's variables come back: a choice, or untouched on every way of cancelling.
TEST_F(FileDialogTest, ReturnsTheChoiceOrLeavesTheVariablesOnCancel) {
  // The script queues input when it is called, not when the table is built, so the cases do not
  // mix their keys. A cancelled flag of 0 means a choice was made and -1 means none was.
  struct Case {
    const char* label;
    std::function<void()> script;
    DialogOutcome expected;
  };
  const Case cases[] = {
      {"Enter on an existing file", [&] { backend.type("notes.txt").key(Key::kEnter); }, {"notes.txt", root, 0}},
      {"Cancel button", [&] { backend.type("notes.txt"); click_cancel(); }, {"", root, -1}},
      {"Esc", [&] { backend.type("notes.txt").key(Key::kEscape); }, {"", root, -1}},
      {"the close box", [&] { backend.type("notes.txt").click(1, 15); }, {"", root, -1}},
  };
  for (const Case& c : cases) {
    c.script();
    const DialogOutcome got = open_in_tree();
    EXPECT_EQ(got.file_name, c.expected.file_name) << c.label;
    EXPECT_EQ(got.directory, c.expected.directory) << c.label;
    EXPECT_EQ(got.cancelled, c.expected.cancelled) << c.label;
    // The form must be unloaded after a choice as well as after a cancel, so that the next case
    // loads it afresh.
    EXPECT_FALSE(app.is_loaded(kCmnDlgFormName)) << c.label;
  }
}

TEST_F(FileDialogTest, FileSaveDropsTheCallersTrailingBackslashEvenWhenCancelled) {
  // "after" is the caller's variable once the call is over and "listed" is the directory the file
  // list shows meanwhile. They differ for the root: the variable ends as "C:" while the list
  // stands at "C:\\".
  struct Case {
    DialogCall call;
    std::string directory, after, listed;
  };
  const Case cases[] = {
      {DialogCall::kSave, sub + "\\", sub, sub},
      {DialogCall::kOpen, sub + "\\", sub + "\\", sub},
      // The caller's "C:\" becomes "C:", but the dialog still starts at the root asked for.
      {DialogCall::kSave, "C:\\", "C:", "C:\\"},
  };
  for (const Case& c : cases) {
    backend.then([&] { EXPECT_EQ(dialog().filOpenList->path(), c.listed) << c.directory; }).key(Key::kEscape);
    const DialogOutcome got = run(c.call, "", c.directory);
    EXPECT_EQ(got.directory, c.after);
    EXPECT_EQ(got.cancelled, -1);
  }
}

// Every call starts from the stored form: the Save dialog's flag does not outlive it.
TEST_F(FileDialogTest, FileOpenAfterFileSaveRefusesAMissingNameAgain) {
  // Saving hands back the name without creating the file, so the same name is still missing when
  // the Open dialog is given it below.
  backend.type("new.txt").key(Key::kEnter);
  EXPECT_EQ(save_in_tree().file_name, "new.txt");

  // The first Enter submits the name, the second closes the message box, and Esc then cancels the
  // dialog that stayed up behind it.
  backend.type("new.txt")
      .key(Key::kEnter)
      .then([&] { EXPECT_EQ(shown_message(), (Message{"Open", "File not found"})); })
      .key(Key::kEnter)
      .key(Key::kEscape);
  EXPECT_EQ(open_in_tree().cancelled, -1);
}

// A design that runs out of memory while the form loads.
TEST_F(FileDialogTest, OutOfMemoryShowsItsMessageAndCancels) {
  // The run time's error 7, and the allocation failure of the host that it stands for.
  bool host_failure = false;
  // Takes the place of the form's loader. The flag is captured by reference, so a single
  // registration serves both kinds of failure and the loop switches between them before a call.
  app.register_form(kCmnDlgFormName, [&host_failure](forms::App&) -> std::unique_ptr<forms::Form> {
    if (host_failure) throw std::bad_alloc();
    forms::raise_error(forms::kOutOfMemory);
  });
  struct Case {
    DialogCall call;
    const char* title;
    bool host_failure;
  };
  for (const Case& c : {Case{DialogCall::kOpen, "FileOpen", false}, Case{DialogCall::kSave, "FileSave", false},
                        Case{DialogCall::kOpen, "FileOpen", true}}) {
    host_failure = c.host_failure;
    const std::string title = c.title;
    backend.then([&] { EXPECT_EQ(shown_message(), (Message{title, "Out of memory.  Can't load dialog."})); })
        .key(Key::kEnter);
    // The trailing backslash is deliberate: a FileSave that gets past loading would strip it, so
    // finding it intact shows that the call stopped at the failure.
    const DialogOutcome got = run(c.call, "keep.me", root + "\\");
    EXPECT_EQ(got.cancelled, -1) << title;
    EXPECT_EQ(got.file_name, "keep.me") << title;
    EXPECT_EQ(got.directory, root + "\\") << title << ": no step after the failed one ran";
    EXPECT_EQ(backend.pending(), 0u) << title << ": one message box and nothing else";
  }
}

// With the host out of memory while the lists read the start directory (or, finding its
// DOS name, a directory above it), the dialog came up with empty lists and no word.
TEST_F(FileDialogTest, OutOfMemoryWhileTheListsLoadShowsTheMessageAndCancels) {
  // The calls below pass an empty directory, so the dialog starts in the process's current
  // directory, and this is the host's name for it.
  const std::string start = std::filesystem::current_path();
  struct Case {
    DialogCall call;
    const char* title;
    std::string refused;
  };
  const Case cases[] = {
      {DialogCall::kOpen, "FileOpen", start},
      {DialogCall::kSave, "FileSave", start},
      {DialogCall::kOpen, "FileOpen", std::filesystem::path(start).parent_path()},
  };
  for (const Case& c : cases) {
    forms::App fresh(backend, host);  // finds the start directory's DOS name anew
    // A new App knows nothing of the forms registered with the fixture's one, so the real loader
    // has to be registered again.
    fresh.register_form(kCmnDlgFormName, korvex::load_frmCmnDlg);
    // A count of 0 makes the first listing of that directory fail with ENOMEM.
    host.refuse_listing(c.refused, 0, ENOMEM);
    const std::string title = c.title;
    // If no message is up, value_or supplies an empty one, so the comparison fails with a readable
    // report instead of reading an empty optional.
    backend.then([&] { EXPECT_EQ(message_in_front(fresh).value_or(Message{}), (Message{title, "Out of memory.  Can't load dialog."})) << c.refused; })
        .key(Key::kEnter);
    // The dialog functions are called directly because this case runs on its own App. The flag
    // starts at 0, so the -1 expected later must have been written by the call.
    std::string file_name;
    std::string directory;
    std::int16_t cancelled = 0;
    (c.call == DialogCall::kOpen ? korvex::FileOpen : korvex::FileSave)(fresh, file_name, directory, "", "", 0, 7, 0,
                                                                         cancelled);
    host.refuse_listing("", 0);
    EXPECT_EQ(cancelled, -1) << c.refused;
    EXPECT_EQ(backend.pending(), 0u) << c.refused << ": one message box and nothing else";
  }
}

// Any other failure abandons the step that raised it, and the dialog still comes up.
TEST_F(FileDialogTest, AnotherLoadFailureSkipsTheStepAndCountsAsCancelled) {
  // This error is not the out-of-memory one, so it must not bring up the message box of the tests
  // above.
  app.register_form(kCmnDlgFormName, [](forms::App&) -> std::unique_ptr<forms::Form> {
    forms::raise_error(forms::kDeviceIoError);
  });
  // No input is queued beforehand, since neither a dialog nor a message box is expected to wait
  // for any.
  const DialogOutcome got = open_in_tree("keep.me");
  EXPECT_EQ(got.cancelled, -1);
  EXPECT_EQ(got.file_name, "keep.me");
  EXPECT_EQ(got.directory, root);
  EXPECT_TRUE(app.shown_forms().empty()) << "no message box";
}

}  // namespace
}  // namespace korvex_test

namespace korvex_test {
namespace {

TEST_F(FileDialogTest, F1ShowsTheDialogsKeysAndTheFocusComesBack) {
  // Holds a copy of the screen taken while the help is up, because the help is gone by the time
  // the call returns.
  std::string help;
  backend.key(Key::kTab);  // the focus on the file list
  backend.key(Key::kF1).then([&] { help = backend.frame_text(); }).key(Key::kEnter);
  // Focus was moved off the text box first, so finding it on the file list shows that it was
  // restored and not merely reset to where the dialog starts.
  backend.then([&] { EXPECT_EQ(dialog().focused(), dialog().filOpenList); }).key(Key::kEscape);
  const DialogOutcome got = open_in_tree();
  EXPECT_NE(help.find("Keys of the file dialog"), std::string::npos) << help;
  EXPECT_EQ(got.cancelled, -1);  // Enter closed only the help; Esc then cancelled
}

}  // namespace
}  // namespace korvex_test
