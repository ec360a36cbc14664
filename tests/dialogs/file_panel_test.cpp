#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/cmndlgf.h"
#include "forms/core/event.h"
#include "tests/dialogs/file_dialog_fixture.h"

namespace korvex_test {
namespace {

using forms::Key;
using korvex::FrmCmnDlg;
using korvex::kCmnDlgFormName;
using Names = std::vector<std::string>;

Names entries(const forms::FileList& list) {
  Names names;
  for (int i = 0; i < list.list_count(); ++i) names.push_back(list.list(i));
  return names;
}

// A pattern or a directory typed into the box: OK applies it and the dialog stays up.
TEST_F(FileDialogTest, TypedPatternOrDirectoryKeepsTheDialogUp) {
  struct Case {
    std::string typed;
    std::string path, pattern, box;
    Names listed;
  };
  const Case cases[] = {
      {"*.txt", root, "*.TXT", "*.txt", {"ALPHA.TXT", "MY FILE.TXT", "NOTES.TXT"}},
      {"sub", sub, "*.*", "*.*", {"INNER.TXT", "OTHER.BIN"}},
      {"sub\\*.bin", sub, "*.BIN", "*.BIN", {"OTHER.BIN"}},
  };
  for (const Case& c : cases) {
    backend.type(c.typed)
        .key(Key::kEnter)
        .then([&] {
          SCOPED_TRACE(c.typed);
          FrmCmnDlg& form = dialog();
          EXPECT_TRUE(form.visible());
          EXPECT_TRUE(no_message());
          EXPECT_EQ(form.filOpenList->path(), c.path);
          EXPECT_EQ(form.dirOpenList->path(), c.path);
          EXPECT_EQ(form.lblOpenPath->caption(), c.path);
          EXPECT_EQ(form.filOpenList->pattern(), c.pattern);
          EXPECT_EQ(entries(*form.filOpenList), c.listed);
          EXPECT_EQ(form.txtOpenFile->text(), c.box);
          EXPECT_TRUE(file_box_focused_and_selected());
        })
        .key(Key::kEscape);
    EXPECT_EQ(open_in_tree().cancelled, -1);
  }
}

// A typed name that closes the dialog. When its directory part moves the lists, the box is
// left holding the file part: an existing file's as the list shows it, a new file's as it
// was typed, the same as a new name typed without a directory part.
TEST_F(FileDialogTest, TypedNameOfAFileAccepts) {
  struct Case {
    DialogCall call;
    std::string typed;
    DialogOutcome expected;
  };
  const Case cases[] = {
      {DialogCall::kOpen, "notes.txt", {"notes.txt", root, 0}},
      {DialogCall::kOpen, "sub\\inner.txt", {"INNER.TXT", sub, 0}},
      {DialogCall::kOpen, sub + "\\INNER.TXT", {"INNER.TXT", sub, 0}},
      {DialogCall::kSave, "notes.txt", {"notes.txt", root, 0}},
      {DialogCall::kSave, "new.txt", {"new.txt", root, 0}},
      {DialogCall::kSave, "sub\\new.txt", {"new.txt", sub, 0}},
      {DialogCall::kSave, "sub\\inner.txt", {"INNER.TXT", sub, 0}},
  };
  for (const Case& c : cases) {
    backend.type(c.typed).key(Key::kEnter);
    const DialogOutcome got = run(c.call, "", root);
    EXPECT_EQ(got.file_name, c.expected.file_name) << c.typed;
    EXPECT_EQ(got.directory, c.expected.directory) << c.typed;
    EXPECT_EQ(got.cancelled, 0) << c.typed;
    EXPECT_EQ(backend.pending(), 0u) << c.typed << ": closed at once, without a message";
  }
}

// In an Open dialog a missing name is refused; the pattern comes back, while the lists stay
// in the directory the name's directory part took them to.
TEST_F(FileDialogTest, MissingNameInAnOpenDialogIsRefused) {
  struct Case {
    std::string typed;
    std::string path, box;
  };
  const Case cases[] = {{"missing.txt", root, "missing.txt"}, {"sub\\missing.txt", sub, "MISSING.TXT"}};
  for (const Case& c : cases) {
    backend.type(c.typed)
        .key(Key::kEnter)
        .then([&] { EXPECT_EQ(shown_message(), (Message{"Load Block", "File not found"})) << c.typed; })
        .key(Key::kEnter)
        .then([&] {
          SCOPED_TRACE(c.typed);
          FrmCmnDlg& form = dialog();
          EXPECT_TRUE(no_message());
          EXPECT_EQ(form.filOpenList->pattern(), "*.*");
          EXPECT_EQ(form.filOpenList->path(), c.path);
          EXPECT_EQ(form.txtOpenFile->text(), c.box);
          EXPECT_TRUE(file_box_focused_and_selected());
        })
        .key(Key::kEscape);
    EXPECT_EQ(run(DialogCall::kOpen, "", root, "", "Load Block").cancelled, -1);
  }
}

// A FIFO and a link to nothing are there, but no file opens from them: the Open dialog said
// "File not found" for them, as for a name that is missing.
TEST_F(FileDialogTest, AnEntryThatOpensNoFileIsAPathFileAccessError) {
  ASSERT_EQ(::mkfifo(tree.file("pipe").c_str(), 0644), 0);
  ASSERT_EQ(::symlink(tree.file("nowhere").c_str(), tree.file("dangling").c_str()), 0);
  for (const std::string typed : {"pipe", "dangling", "sub\\..\\PIPE"}) {
    backend.type(typed)
        .key(Key::kEnter)
        .then([&] { EXPECT_EQ(shown_message(), (Message{"Open", "Path/File access error"})) << typed; })
        .key(Key::kEnter)
        .key(Key::kEscape);
    EXPECT_EQ(run(DialogCall::kOpen, "", root).cancelled, -1) << typed;
  }
}

TEST_F(FileDialogTest, MissingDirectoryPartShowsPathNotFound) {
  for (const DialogCall call : {DialogCall::kOpen, DialogCall::kSave}) {
    backend.type("nosuch\\a.txt")
        .key(Key::kEnter)
        .then([&] { EXPECT_EQ(shown_message().text, "Path not found"); })
        .then([&] { EXPECT_EQ(shown_message().title, call == DialogCall::kOpen ? "Open" : "Save As"); })
        .key(Key::kEnter)
        .then([&] {
          FrmCmnDlg& form = dialog();
          EXPECT_TRUE(form.visible());
          EXPECT_EQ(form.filOpenList->path(), root);
          EXPECT_EQ(form.filOpenList->pattern(), "*.*");
          EXPECT_EQ(form.txtOpenFile->text(), "nosuch\\a.txt");
          EXPECT_TRUE(file_box_focused_and_selected());
        })
        .key(Key::kEscape);
    EXPECT_EQ(run(call, "", root).cancelled, -1);
  }
}

// "MY FILE.TXT" cannot be typed back: blanks are dropped from a typed name. Picking it in
// the list and pressing OK must accept it as listed, before the box's text is applied.
TEST_F(FileDialogTest, PickingAFileInTheListAcceptsItAsListed) {
  struct Case {
    const char* how;
    std::function<void()> script;
  };
  const Case cases[] = {
      {"click, then OK",
       [&] {
         click_file_row(2);
         backend.then([&] { EXPECT_EQ(dialog().txtOpenFile->text(), "MY FILE.TXT"); });
         click_ok();
       }},
      {"click, then Enter", [&] {
         click_file_row(2);
         backend.key(Key::kEnter);
       }},
      {"double click", [&] { backend.double_click(kPanelRow + 7, kPanelColumn + 2); }},
  };
  for (const Case& c : cases) {
    c.script();
    const DialogOutcome got = open_in_tree();
    EXPECT_EQ(got.file_name, "MY FILE.TXT") << c.how;
    EXPECT_EQ(got.directory, root) << c.how;
    EXPECT_EQ(got.cancelled, 0) << c.how;
  }
}

TEST_F(FileDialogTest, OkMovesIntoTheHighlightedDirectoryFirst) {
  backend.key(Key::kTab).key(Key::kTab).key(Key::kTab).key(Key::kDown);
  backend.then([&] {
    FrmCmnDlg& form = dialog();
    ASSERT_EQ(form.focused(), form.dirOpenList);
    EXPECT_EQ(form.dirOpenList->list(form.dirOpenList->list_index()), sub);
    EXPECT_EQ(form.dirOpenList->path(), root) << "moving the highlight alone changes nothing";
  });
  backend.key(Key::kEnter).then([&] {
    FrmCmnDlg& form = dialog();
    EXPECT_TRUE(no_message());
    EXPECT_EQ(form.filOpenList->path(), sub);
    EXPECT_EQ(form.lblOpenPath->caption(), sub);
    EXPECT_EQ(form.txtOpenFile->text(), "*.*");
    EXPECT_EQ(entries(*form.filOpenList), (Names{"INNER.TXT", "OTHER.BIN"}));
    EXPECT_TRUE(file_box_focused_and_selected());
  });
  backend.key(Key::kEscape);
  open_in_tree();
}

TEST_F(FileDialogTest, FocusEnteringTheBoxSelectsItsWholeText) {
  struct Case {
    const char* how;
    std::function<void()> script;
  };
  const Case cases[] = {
      {"Shift+Tab back", [&] { backend.key(Key::kTab).key(Key::kTab, forms::kShift); }},
      {"the label's access key", [&] { backend.key(Key::kTab).alt('N'); }},
      {"Tab all the way round", [&] {
         for (int i = 0; i < 6; ++i) backend.key(Key::kTab);
       }},
  };
  for (const Case& c : cases) {
    backend.type("abc");
    c.script();
    backend
        .then([&] {
          EXPECT_EQ(dialog().txtOpenFile->text(), "abc") << c.how;
          EXPECT_TRUE(file_box_focused_and_selected()) << c.how;
        })
        .key(Key::kEscape);
    open_in_tree();
  }
}

// The directory list moves, but the file list cannot read the new directory: the message
// names the failure and the dialog stays up with the focus in the box.
TEST_F(FileDialogTest, DirectoryChangeFailureIsReportedAndTheDialogStays) {
  host.refuse_listing(tree.path() + "/sub", 1);
  backend.key(Key::kTab).key(Key::kTab).key(Key::kTab).key(Key::kDown).key(Key::kEnter);
  backend.then([&] { EXPECT_EQ(shown_message(), (Message{"Open", "Permission denied"})); }).key(Key::kEnter);
  backend
      .then([&] {
        EXPECT_TRUE(dialog().visible());
        EXPECT_TRUE(no_message());
        EXPECT_EQ(dialog().filOpenList->path(), root);
        EXPECT_TRUE(file_box_focused_and_selected());
      })
      .key(Key::kEscape);
  EXPECT_EQ(open_in_tree().cancelled, -1);
}

// The file list moves, but the directory list cannot follow: after the message the lists are
// put back in step on the directory list's directory.
TEST_F(FileDialogTest, PathChangeFailurePutsTheListsBackInStep) {
  host.refuse_listing(tree.path() + "/sub", 1);
  backend.type("sub").key(Key::kEnter);
  backend.then([&] { EXPECT_EQ(shown_message(), (Message{"Open", "Permission denied"})); }).key(Key::kEnter);
  // The box still holds "sub", which is no file: the Open dialog refuses it as usual.
  backend.then([&] { EXPECT_EQ(shown_message(), (Message{"Open", "File not found"})); }).key(Key::kEnter);
  backend
      .then([&] {
        FrmCmnDlg& form = dialog();
        EXPECT_EQ(form.filOpenList->path(), root);
        EXPECT_EQ(form.dirOpenList->path(), root);
        EXPECT_EQ(form.drvOpenList->drive(), "C:");
        EXPECT_EQ(form.filOpenList->pattern(), "*.*");
        EXPECT_TRUE(file_box_focused_and_selected());
      })
      .key(Key::kEscape);
  EXPECT_EQ(open_in_tree().cancelled, -1);
}

}  // namespace
}  // namespace korvex_test
