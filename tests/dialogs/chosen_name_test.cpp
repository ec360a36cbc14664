#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/cmndlgf.h"
#include "forms/core/event.h"
#include "forms/dos/dos_path.h"
#include "tests/dialogs/file_dialog_fixture.h"

// The name a file dialog hands out is the name of the file the user typed or picked: the
// caller joins the directory and the name and opens exactly that host file.
namespace korvex_test {
namespace {

using forms::Key;
using Names = std::vector<std::string>;

const std::string kLong128 = std::string(124, 'n') + ".txt";  // a file name of 128 characters

class ChosenNameTest : public FileDialogTest {
 protected:
  // Beside the common tree: three look-alikes and two more in "twins", short names and one
  // without an extension in "dos", an accented name in "accents", a 128-character name.
  ChosenNameTest() {
    tree.make_directory("twins");
    for (const char* name : {"DATA.BIN", "Data.bin", "data.bin", "\u00C9.txt", "\u00E9.txt"}) {
      tree.write(std::string("twins/") + name, name);
    }
    tree.make_directory("dos");
    for (const char* name : {"a.txt", "ab.txt", "abc.txt", "noext"}) tree.write(std::string("dos/") + name, name);
    tree.make_directory("accents");
    tree.write("accents/\u00E9t\u00E9.txt", "e");
    tree.write(kLong128, "long");
  }

  // The host file the caller reaches, joining the results as the main window does.
  std::string reached(const DialogOutcome& got) {
    return app.dos().host_path_for_file(forms::child_path(got.directory, got.file_name));
  }

  static Names entries(const forms::FileList& list) {
    Names names;
    for (int i = 0; i < list.list_count(); ++i) names.push_back(list.list(i));
    return names;
  }

  std::string twins = root + "\\TWINS";
};

// In a directory holding DATA.BIN, Data.bin and data.bin, typing "data.bin" replaced or
// loaded DATA.BIN, and "é.txt" opened "É.txt". With a directory part the box shows the
// look the three share, so it hands out the listed name of the one typed.
TEST_F(ChosenNameTest, ATypedNameReachesTheHostFileOfExactlyThatName) {
  struct Case {
    DialogCall call;
    std::string start, typed;
    std::string host;  // below the tree
  };
  const Case cases[] = {
      {DialogCall::kOpen, twins, "data.bin", "twins/data.bin"},
      {DialogCall::kSave, twins, "data.bin", "twins/data.bin"},
      {DialogCall::kOpen, twins, "DATA.BIN", "twins/DATA.BIN"},
      {DialogCall::kSave, twins, "Data.bin", "twins/Data.bin"},
      {DialogCall::kOpen, twins, "dAtA.bin", "twins/DATA.BIN"},  // no exact name: the first of the look
      {DialogCall::kOpen, twins, "\x82.txt", "twins/\u00E9.txt"},
      {DialogCall::kSave, twins, "\x90.txt", "twins/\u00C9.txt"},
      {DialogCall::kOpen, root, "twins\\data.bin", "twins/data.bin"},
      {DialogCall::kSave, root, "twins\\Data.bin", "twins/Data.bin"},
      {DialogCall::kOpen, twins, "..\\twins\\data.bin", "twins/data.bin"},
  };
  for (const Case& c : cases) {
    backend.type(c.typed).key(Key::kEnter);
    const DialogOutcome got = run(c.call, "", c.start);
    EXPECT_EQ(got.cancelled, 0) << c.typed;
    EXPECT_EQ(got.directory, twins) << c.typed;
    EXPECT_EQ(reached(got), tree.file(c.host)) << c.typed << " handed out as " << got.file_name;
  }
}

TEST_F(ChosenNameTest, ANamePickedInTheListReachesExactlyThatEntry) {
  const char* const hosts[] = {"DATA.BIN", "Data.bin", "data.bin", "\u00C9.txt", "\u00E9.txt"};
  for (const DialogCall call : {DialogCall::kOpen, DialogCall::kSave}) {
    for (int row = 0; row < 5; ++row) {
      click_file_row(row);
      click_ok();
      const DialogOutcome got = run(call, "", twins);
      EXPECT_EQ(got.cancelled, 0) << row;
      EXPECT_EQ(reached(got), tree.file(std::string("twins/") + hosts[row])) << "row " << row;
    }
  }
}

// A 130-character name whose first 128 characters name a file: the list matched the
// 128-character file, and the caller then created the 130-character one.
TEST_F(ChosenNameTest, ANameLongerThanTheListKeepsIsNotTakenForTheFileItsStartNames) {
  const std::string typed = kLong128 + "xy";
  backend.type(typed)
      .key(Key::kEnter)
      .then([&] { EXPECT_EQ(shown_message().text, "File not found"); })
      .key(Key::kEnter)
      .key(Key::kEscape);
  EXPECT_EQ(open_in_tree().cancelled, -1);

  backend.type(typed).key(Key::kEnter);
  const DialogOutcome saved = save_in_tree();
  EXPECT_EQ(saved.cancelled, 0);
  EXPECT_EQ(saved.file_name, typed) << "a new file of the typed name";
  EXPECT_EQ(reached(saved), tree.file(typed));
}

// The full path of a file in the lists' own directory did not move the lists, so the box
// kept the path and the caller joined it to the directory a second time. A new file then
// took its name in upper case, where the same name typed bare kept its case: both keep it.
TEST_F(ChosenNameTest, AnAcceptedTextHandsOutItsFilePartAlone) {
  const std::string last = root.substr(root.rfind('\\') + 1);
  struct Case {
    DialogCall call;
    std::string typed, file_name, host;
  };
  const Case cases[] = {
      {DialogCall::kOpen, root + "\\NOTES.TXT", "NOTES.TXT", "notes.txt"},
      {DialogCall::kOpen, root.substr(2) + "\\..\\" + last + "\\notes.txt", "NOTES.TXT", "notes.txt"},
      {DialogCall::kSave, root + "\\notes.txt", "NOTES.TXT", "notes.txt"},
      {DialogCall::kSave, root + "\\new.txt", "new.txt", "new.txt"},
      {DialogCall::kSave, "C:new.txt", "new.txt", "new.txt"},
      {DialogCall::kSave, "new.txt", "new.txt", "new.txt"},
  };
  for (const Case& c : cases) {
    backend.type(c.typed).key(Key::kEnter);
    const DialogOutcome got = run(c.call, "", root);
    EXPECT_EQ(got.cancelled, 0) << c.typed;
    EXPECT_EQ(got.file_name, c.file_name) << c.typed;
    EXPECT_EQ(got.directory, root) << c.typed;
    EXPECT_EQ(reached(got), tree.file(c.host)) << c.typed;
  }
}

// In the Save dialog the current directory (".", its path, "C:", an empty box) was accepted
// as the name of the file to write. It names a directory: the box shows the pattern again.
TEST_F(ChosenNameTest, SavingOntoTheCurrentDirectoryAcceptsNothing) {
  for (const std::string& typed : {std::string("."), root, std::string("C:"), std::string("")}) {
    if (typed.empty()) {
      backend.key(Key::kBackspace);  // the box's whole text is selected at first
    } else {
      backend.type(typed);
    }
    backend.key(Key::kEnter)
        .then([&] {
          SCOPED_TRACE("typed '" + typed + "'");
          EXPECT_TRUE(dialog().visible());
          EXPECT_TRUE(no_message());
          EXPECT_EQ(dialog().filOpenList->path(), root);
          EXPECT_EQ(dialog().txtOpenFile->text(), "*.*");
          EXPECT_TRUE(file_box_focused_and_selected());
        })
        .key(Key::kEscape);
    EXPECT_EQ(save_in_tree().cancelled, -1) << typed;
  }
}

// "*." listed nothing, "??.TXT" left out A.TXT, and "NOEXT." was not found.
TEST_F(ChosenNameTest, PatternsAndNamesMatchAsOnDos) {
  const std::string dos = root + "\\DOS";
  struct Case {
    std::string typed;
    Names listed;
  };
  const Case cases[] = {
      {"*.", {"NOEXT"}},
      {"??.TXT", {"A.TXT", "AB.TXT"}},
      {"a?.*", {"A.TXT", "AB.TXT"}},
      {"*.*", {"A.TXT", "AB.TXT", "ABC.TXT", "NOEXT"}},
  };
  for (const Case& c : cases) {
    backend.type(c.typed)
        .key(Key::kEnter)
        .then([&] { EXPECT_EQ(entries(*dialog().filOpenList), c.listed) << c.typed; })
        .key(Key::kEscape);
    EXPECT_EQ(run(DialogCall::kOpen, "", dos).cancelled, -1);
  }
  for (const std::string typed : {"NOEXT.", "noext.", "dos\\noext."}) {
    backend.type(typed).key(Key::kEnter);
    const DialogOutcome got = run(DialogCall::kOpen, "", typed.find('\\') == std::string::npos ? dos : root);
    EXPECT_EQ(got.cancelled, 0) << typed;
    EXPECT_EQ(reached(got), tree.file("dos/noext")) << typed;
  }
}

// "accents\été.txt" left "ÉTÉ.TXT" in the box: the list upper-cases only a to z, the
// directory list's Change handler puts that pattern into the box, and only then does the
// Pattern Change handler upper-case the accented letters of the list's pattern.
TEST_F(ChosenNameTest, AccentedLettersReachTheBoxAsTheListKeepsThem) {
  const std::string accents = root + "\\ACCENTS";
  backend.type("accents\\\x82t\x82.txt").key(Key::kEnter);
  const DialogOutcome got = open_in_tree();
  EXPECT_EQ(got.file_name, "\x82T\x82.TXT");
  EXPECT_EQ(got.directory, accents);
  EXPECT_EQ(reached(got), tree.file("accents/\u00E9t\u00E9.txt"));

  backend.type("accents\\*\x82*")
      .key(Key::kEnter)
      .then([&] {
        EXPECT_EQ(dialog().txtOpenFile->text(), "*\x82*");
        EXPECT_EQ(dialog().filOpenList->pattern(), "*\x90*");
        EXPECT_EQ(entries(*dialog().filOpenList), (Names{"\x90T\x90.TXT"}));
      })
      .key(Key::kEscape);
  EXPECT_EQ(open_in_tree().cancelled, -1);
}

}  // namespace
}  // namespace korvex_test
