#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/controls/app.h"
#include "forms/core/cp850.h"
#include "forms/controls/dir_list.h"
#include "forms/controls/drive_list.h"
#include "forms/core/errors.h"
#include "forms/controls/file_list.h"
#include "forms/controls/form.h"
#include "forms/terminal/headless_backend.h"
#include "forms/core/text.h"
#include "tests/support/fault_fs.h"
#include "tests/support/error_of.h"
#include "tests/support/temp_dir.h"

namespace forms {
namespace {

using Log = std::vector<std::string>;
using Names = std::vector<std::string>;

using korvex_test::error_of;

// Tests run as root, who may write every file, and may read every directory. This host
// reports "ro.txt" as having no write permission and refuses to list "Locked", the way
// permission bits would for anyone else.
class PermissionFs : public korvex_test::FaultFs {
 public:
  PermissionFs() : FaultFs(real_host_fs()) {}
  int access(const std::string& path, int mode) override {
    if ((mode & W_OK) != 0 && path.ends_with("/ro.txt")) return refuse();
    return FaultFs::access(path, mode);
  }
  int list_directory(const std::string& path, std::vector<HostDirEntry>& entries) override {
    if (path.ends_with("/Locked")) return refuse();
    return FaultFs::list_directory(path, entries);
  }

 private:
  static int refuse() { return EACCES; }
};

// The three lists where the file dialog has them, on a form of the whole screen, with a
// fixture tree of mixed-case, long, hidden, system and non-code-page names.
class ListsTest : public ::testing::Test {
 protected:
  ListsTest() : app(backend, host), form(app, "frmLists") {
    form.move(0, 0, 80, 25);
    file = &place(form.add<FileList>(form, "filList"), 5, 1, 11, 16, 0);
    drive = &place(form.add<DriveList>(form, "drvList"), 6, 19, 1, 16, 1);
    dir = &place(form.add<DirList>(form, "dirList"), 7, 19, 9, 16, 2);
  }

  template <class T>
  static T& place(T& control, int top, int left, int height, int width, int tab) {
    control.place(top, left, height, width, tab);
    return control;
  }

  void SetUp() override {
    temp.write("Alpha.txt", "a");
    temp.write("beta.BIN", "b");
    temp.write("a_very_long_file_name_indeed.txt", "");
    temp.write(".hidden", "");
    temp.write("ro.txt", "");
    temp.write("\u20ACuro.txt", "");
    ASSERT_EQ(::mkfifo(temp.file("fifo").c_str(), 0600), 0);
    temp.make_directory("Sub/Deep");
    temp.write("Sub/inner.bin", "");
    temp.make_directory(".git");
    temp.make_directory("My Dir");
    temp.make_directory("Locked");
    temp.make_directory("Many");
    for (int i = 0; i < 30; ++i) temp.write("Many/F" + std::to_string(100 + i) + ".BIN", "");

    file->set_path(temp.path());
    dir->set_path(temp.path());
    root = file->path();
    log_events();
  }

  void log_events() {
    drive->on_change = [this] { log.push_back("drive.Change " + drive->drive()); };
    dir->on_change = [this] { log.push_back("dir.Change " + rel(dir->path())); };
    file->on_path_change = [this] {
      log.push_back("file.PathChange " + rel(file->path()) + " " + file->pattern());
    };
    file->on_pattern_change = [this] { log.push_back("file.PatternChange " + file->pattern()); };
    file->on_click = [this] { log.push_back("file.Click " + file->file_name()); };
    file->on_double_click = [this] { log.push_back("file.DoubleClick " + file->file_name()); };
  }

  // The fixture's root reads "R" in the logs.
  std::string rel(const std::string& path) const {
    if (!path.starts_with(root)) return path;
    std::string relative = "R";
    relative.append(path, root.size());
    return relative;
  }

  static Names entries(const FileList& list) {
    Names names;
    for (int i = 0; i < list.list_count(); ++i) names.push_back(list.list(i));
    return names;
  }

  Screen painted() const {
    Screen screen;
    form.paint_all(screen);
    return screen;
  }

  // The screen row on which the directory list shows `text` (its glyph and name).
  int dir_row_showing(const std::string& text) const {
    const Screen screen = painted();
    for (int row = dir->top(); row < dir->top() + dir->height(); ++row) {
      if (screen.row_bytes(row).substr(19, 16).find(text) != std::string::npos) return row;
    }
    ADD_FAILURE() << "the directory list shows no " << text;
    return -1;
  }

  void send(const Event& event) { form.dispatch(event); }

  korvex_test::TempDir temp;
  PermissionFs host;
  HeadlessBackend backend;
  App app;
  Form form;
  FileList* file = nullptr;
  DriveList* drive = nullptr;
  DirList* dir = nullptr;
  std::string root;
  Log log;
};

TEST_F(ListsTest, NewListsStartOnTheCurrentDirectoryOfDriveC) {
  Form fresh(app, "frmFresh");
  const std::string current = app.dos().current_directory('C');
  EXPECT_EQ(fresh.add<DirList>(fresh, "d").path(), current);
  FileList& files = fresh.add<FileList>(fresh, "f");
  EXPECT_EQ(files.path(), current);
  EXPECT_EQ(files.pattern(), "*.*");
  EXPECT_EQ(files.list_index(), -1);
  EXPECT_EQ(fresh.add<DriveList>(fresh, "v").drive(), "C:");
  EXPECT_TRUE(files.normal() && files.archive() && files.read_only());
  EXPECT_FALSE(files.hidden() || files.system());
}

TEST_F(ListsTest, FileListShowsRegularFilesByShownNameAsTheFlagsAllow) {
  struct Case {
    const char* flags;
    std::function<void(FileList&)> set;
    Names names;
  };
  const Case cases[] = {
      {"as stored", [](FileList&) {},
       {"?URO.TXT", "ALPHA.TXT", "A_VERY_LONG_FILE_NAME_INDEED.TXT", "BETA.BIN", "RO.TXT"}},
      {"hidden on", [](FileList& l) { l.set_hidden(true); },
       {".HIDDEN", "?URO.TXT", "ALPHA.TXT", "A_VERY_LONG_FILE_NAME_INDEED.TXT", "BETA.BIN", "RO.TXT"}},
      {"system on", [](FileList& l) { l.set_system(true); },
       {"?URO.TXT", "ALPHA.TXT", "A_VERY_LONG_FILE_NAME_INDEED.TXT", "BETA.BIN", "FIFO", "RO.TXT"}},
      {"read-only off", [](FileList& l) { l.set_read_only(false); },
       {"?URO.TXT", "ALPHA.TXT", "A_VERY_LONG_FILE_NAME_INDEED.TXT", "BETA.BIN"}},
      {"only read-only", [](FileList& l) {
         l.set_normal(false);
         l.set_archive(false);
       }, {"RO.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Form own(app, "frmOwn");
    FileList& list = own.add<FileList>(own, "f");
    list.set_path(temp.path());
    c.set(list);
    EXPECT_EQ(entries(list), c.names);
    EXPECT_EQ(list.list_index(), -1);
  }
  EXPECT_TRUE(log.empty()) << "the flags raise nothing";
}

TEST_F(ListsTest, ListingNeverOpensAnEntry) {
  // A FIFO opened for reading would block until a writer came; listing only looks at it.
  host.reset();
  file->set_system(true);
  dir->set_path("Sub");
  for (const std::string& call : host.calls()) EXPECT_NE(call, "open");
  EXPECT_EQ(file->list(4), "FIFO");
}

TEST_F(ListsTest, DirListShowsVisibleSubdirectoriesAndHandsOutPathsItTakesBack) {
  EXPECT_EQ(dir->list_count(), 4);  // .git left out
  EXPECT_EQ(dir->list(0), root + "\\LOCKED");
  EXPECT_EQ(dir->list(2), root + "\\MY DIR");
  EXPECT_EQ(dir->list(3), root + "\\SUB");
  EXPECT_EQ(dir->list_index(), -1);
  EXPECT_EQ(dir->list(-1), root);
  EXPECT_EQ(dir->list(-2), root.substr(0, root.rfind('\\')));

  dir->set_path("Sub\\Deep");
  EXPECT_EQ(dir->list_count(), 0);
  int index = -1;
  while (dir->list(index) != "C:\\") --index;
  EXPECT_EQ(error_of([&] { (void)dir->list(index - 1); }), kIllegalFunctionCall);
  EXPECT_EQ(error_of([&] { (void)dir->list(0); }), kIllegalFunctionCall);

  // Each entry the list hands out moves it there; the ancestors too.
  dir->set_list_index(-3);
  dir->set_path(dir->list(dir->list_index()));
  EXPECT_EQ(dir->path(), root);
  dir->set_path(".git");  // hidden, but it can be named
  EXPECT_EQ(dir->path(), root + "\\.GIT");
  EXPECT_EQ(log, (Log{"dir.Change R\\SUB\\DEEP", "dir.Change R", "dir.Change R\\.GIT"}));
}

TEST_F(ListsTest, SetPathResolvesAgainstTheListsPath) {
  struct Case {
    const char* text;
    const char* path;  // after the assignment, from R\SUB
    int error;
  };
  const Case cases[] = {
      {"Deep", "R\\SUB\\DEEP", 0},
      {"deep\\", "R\\SUB\\DEEP", 0},
      {"..", "R", 0},
      {"..\\My Dir", "R\\SUB", kPathNotFound},  // blanks are dropped: MYDIR does not exist
      {"..\\[x]sub\\ deep", "R\\SUB\\DEEP", 0},
      {"C:deep", "R\\SUB\\DEEP", 0},
      {"C:", "R\\SUB", 0},
      {"\\", "C:\\", 0},
      {"Missing", "R\\SUB", kPathNotFound},
      {"inner.bin", "R\\SUB", kPathNotFound},
      {"..\\Locked", "R\\SUB", kPermissionDenied},
      {"D:\\", "R\\SUB", kDeviceUnavailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    for (const bool file_list : {false, true}) {
      dir->set_path(root + "\\SUB");
      file->set_path(root + "\\SUB");
      log.clear();
      auto assign = [&] { file_list ? file->set_path(c.text) : dir->set_path(c.text); };
      EXPECT_EQ(error_of(assign), c.error);
      const std::string path = rel(file_list ? file->path() : dir->path());
      EXPECT_EQ(path, c.path);
      const std::string event = file_list ? "file.PathChange " + path + " *.*" : "dir.Change " + path;
      EXPECT_EQ(log, path == "R\\SUB" ? Log{} : Log{event});
    }
  }
}

TEST_F(ListsTest, ListedDirectoryWithABlankOpens) {
  // Host names may hold blanks, which a typed path loses; the path a list hands out for
  // such a directory used to fail with "Path not found".
  dir->set_focus();
  dir->set_list_index(2);
  send(Event::key_press(Key::kEnter));
  EXPECT_EQ(dir->path(), root + "\\MY DIR");
  file->set_path(dir->path());
  EXPECT_EQ(file->path(), root + "\\MY DIR");
  EXPECT_EQ(log, (Log{"dir.Change R\\MY DIR", "file.PathChange R\\MY DIR *.*"}));
}

TEST_F(ListsTest, SetFileNameTakesTheTextApartInFiveSteps) {
  struct Case {
    const char* text;
    const char* path;
    const char* pattern;
    Log log;
    int error = 0;
  };
  const Case cases[] = {
      {"sub", "R\\SUB", "*.*", {"file.PathChange R\\SUB *.*"}},
      {"", "R", "*.*", {}},
      {"nope\\x.txt", "R", "*.*", {}, kPathNotFound},
      {"*.txt", "R", "*.TXT", {"file.PatternChange *.TXT"}},
      {"*.txt;*.bin", "R", "*.TXT;*.BIN", {"file.PatternChange *.TXT;*.BIN"}},
      {"sub\\*.bin", "R\\SUB", "*.BIN", {"file.PathChange R\\SUB *.BIN", "file.PatternChange *.BIN"}},
      {"alpha.txt", "R", "ALPHA.TXT", {"file.PatternChange ALPHA.TXT", "file.DoubleClick ALPHA.TXT"}},
      {"Sub\\Inner.bin", "R\\SUB", "INNER.BIN",
       {"file.PathChange R\\SUB INNER.BIN", "file.PatternChange INNER.BIN", "file.DoubleClick INNER.BIN"}},
      {"alpha.txt;beta.bin", "R", "ALPHA.TXT;BETA.BIN", {"file.PatternChange ALPHA.TXT;BETA.BIN"}},
      {"nosuch.txt", "R", "NOSUCH.TXT", {"file.PatternChange NOSUCH.TXT"}},
      {".hidden", "R", ".HIDDEN", {"file.PatternChange .HIDDEN"}},  // not listed: no entry to accept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    file->set_path(root);
    file->set_pattern("*.*");
    log.clear();
    EXPECT_EQ(error_of([&] { file->set_file_name(c.text); }), c.error);
    EXPECT_EQ(rel(file->path()), c.path);
    EXPECT_EQ(file->pattern(), c.pattern);
    EXPECT_EQ(log, c.log);
  }
}

TEST_F(ListsTest, NamingADirectoryAcceptsNoFile) {
  // A directory named without wildcards moves the list there; selecting its first file and
  // raising Double Click as for a file name would accept a file nobody chose.
  file->set_file_name("Many");
  EXPECT_EQ(file->list_count(), 30);
  EXPECT_EQ(file->list_index(), -1);
  EXPECT_EQ(log, (Log{"file.PathChange R\\MANY *.*"}));
}

TEST_F(ListsTest, AssigningTheSameValueAgainRaisesNothing) {
  file->set_pattern("*.txt");
  file->set_pattern("*.TXT");
  file->set_pattern(" *.t[comment]xt");
  file->set_path(root);
  file->set_path(temp.path() + "/");
  dir->set_path(root);
  drive->set_drive("c");
  file->set_file_name("*.TXT");
  EXPECT_EQ(log, Log{"file.PatternChange *.TXT"});
}

TEST_F(ListsTest, PatternChangeHandlerMayAssignThePatternAgain) {
  file->on_pattern_change = [this] {
    log.push_back("file.PatternChange " + file->pattern());
    file->set_pattern(upper_case(file->pattern()));
  };
  file->set_pattern("\x82*.txt");  // e acute: left alone by normalising, raised by the handler
  EXPECT_EQ(file->pattern(), "\x90*.TXT");
  EXPECT_EQ(log, (Log{"file.PatternChange \x82*.TXT", "file.PatternChange \x90*.TXT"}));
}

TEST_F(ListsTest, TheDialogsChainSettlesAfterOneRound) {
  drive->on_change = [this] {
    log.push_back("drive.Change");
    dir->set_path(drive->drive());
  };
  dir->on_change = [this] {
    log.push_back("dir.Change " + rel(dir->path()));
    file->set_path(dir->path());
  };
  file->on_path_change = [this] {
    log.push_back("file.PathChange " + rel(file->path()));
    drive->set_drive(file->path());
    dir->set_path(file->path());
  };
  send(Event::double_click(dir_row_showing("\x10SUB"), 21));
  EXPECT_EQ(log, (Log{"dir.Change R\\SUB", "file.PathChange R\\SUB"}));
  log.clear();
  file->set_file_name("Deep");
  EXPECT_EQ(log, (Log{"file.PathChange R\\SUB\\DEEP", "dir.Change R\\SUB\\DEEP"}));
  EXPECT_EQ(dir->path(), file->path());
}

TEST_F(ListsTest, DriveListTakesTheLetterFromTheFirstCharacter) {
  struct Case {
    const char* text;
    int error;
  };
  const Case cases[] = {{"c", 0}, {"C:\\ANYWHERE", 0}, {"d", kDeviceUnavailable}, {"Z:", kDeviceUnavailable},
                        {"", kDeviceUnavailable}, {"1", kDeviceUnavailable}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(error_of([&] { drive->set_drive(c.text); }), c.error);
    EXPECT_EQ(drive->drive(), "C:");
  }
  // The only drive: every way of choosing stays on it, silently.
  drive->set_focus();
  for (const Event& event : {Event::key_press(Key::kDown), Event::key_press(Key::kUp), Event::key_press(Key::kEnter),
                             Event::character('d'), Event::click(6, 20)}) {
    send(event);
  }
  EXPECT_EQ(drive->drive(), "C:");
  EXPECT_TRUE(log.empty());
}

TEST_F(ListsTest, FileListKeysSelectAndRaiseClick) {
  file->set_focus();
  struct Step {
    Event event;
    int index;
  };
  const Step steps[] = {
      {Event::key_press(Key::kDown), 0}, {Event::key_press(Key::kDown), 1},   {Event::key_press(Key::kEnd), 4},
      {Event::key_press(Key::kDown), 4}, {Event::key_press(Key::kHome), 0},   {Event::character('b'), 3},
      {Event::character('a'), 1},        {Event::character('A'), 2},          {Event::key_press(Key::kUp), 1},
      {Event::character('x'), 1},        {Event::key_press(Key::kEnter), 1},
  };
  for (const Step& step : steps) {
    send(step.event);
    EXPECT_EQ(file->list_index(), step.index) << step.event;
  }
  EXPECT_EQ(log, (Log{"file.Click ?URO.TXT", "file.Click ALPHA.TXT", "file.Click RO.TXT", "file.Click ?URO.TXT",
                      "file.Click BETA.BIN", "file.Click ALPHA.TXT", "file.Click A_VERY_LONG_FILE_NAME_INDEED.TXT",
                      "file.Click ALPHA.TXT", "file.DoubleClick ALPHA.TXT"}));

  log.clear();
  file->set_list_index(3);  // code moves the selection silently
  EXPECT_EQ(file->file_name(), "BETA.BIN");
  file->set_list_index(-1);
  EXPECT_EQ(file->file_name(), "");
  EXPECT_EQ(error_of([&] { file->set_list_index(5); }), kIllegalFunctionCall);
  EXPECT_EQ(error_of([&] { (void)file->list(-1); }), kIllegalFunctionCall);
  send(Event::key_press(Key::kEnter));  // nothing selected: nothing to accept
  EXPECT_TRUE(log.empty());
}

TEST_F(ListsTest, FileListMouseSelectsAcceptsAndScrolls) {
  send(Event::click(6, 3));
  EXPECT_TRUE(file->has_focus());
  send(Event::click(6, 3));  // the same entry again: Click again
  send(Event::double_click(8, 16));
  send(Event::click(12, 3));  // below the entries
  EXPECT_EQ(log, (Log{"file.Click ALPHA.TXT", "file.Click ALPHA.TXT", "file.Click BETA.BIN",
                      "file.DoubleClick BETA.BIN"}));

  file->set_path("Many");
  log.clear();
  send(Event::key_press(Key::kPageDown));
  send(Event::key_press(Key::kPageDown));
  EXPECT_EQ(file->list_index(), 11);
  EXPECT_EQ(file->first_visible_row(), 1);
  for (int i = 0; i < 10; ++i) send(Event::wheel(10, 5, false));
  EXPECT_EQ(file->first_visible_row(), 19);  // 30 entries, 11 rows
  EXPECT_EQ(file->list_index(), 11);
  send(Event::wheel(10, 5, true));
  EXPECT_EQ(file->first_visible_row(), 16);
  send(Event::click(5, 3));
  EXPECT_EQ(file->file_name(), "F116.BIN");
  EXPECT_EQ(log, (Log{"file.Click F100.BIN", "file.Click F111.BIN", "file.Click F116.BIN"}));
}

TEST_F(ListsTest, DirListArrowsMoveTheHighlightAndEnterOpens) {
  dir->set_focus();
  send(Event::key_press(Key::kDown));
  EXPECT_EQ(dir->list_index(), 0);
  send(Event::key_press(Key::kUp));
  send(Event::key_press(Key::kUp));
  EXPECT_EQ(dir->list_index(), -2);
  send(Event::character('s'));
  EXPECT_EQ(dir->list_index(), 3);
  EXPECT_TRUE(log.empty()) << "moving the highlight raises nothing";
  send(Event::key_press(Key::kEnter));
  EXPECT_EQ(dir->path(), root + "\\SUB");
  EXPECT_EQ(dir->list_index(), -1);

  send(Event::double_click(dir_row_showing("\x10" "DEEP"), 25));
  EXPECT_EQ(log, (Log{"dir.Change R\\SUB", "dir.Change R\\SUB\\DEEP"}));

  // A directory gone since it was listed is refused with a beep.
  dir->set_path("..");
  ASSERT_EQ(::rmdir(temp.file("Sub/Deep").c_str()), 0);
  log.clear();
  dir->set_list_index(0);
  send(Event::key_press(Key::kEnter));
  EXPECT_EQ(dir->path(), root + "\\SUB");
  EXPECT_EQ(backend.beeps(), 1);
  EXPECT_TRUE(log.empty());
}

TEST_F(ListsTest, PaintsInsideItsCellsWithAHighlightBar) {
  file->set_focus();
  file->set_list_index(1);
  const Screen screen = painted();
  // A name wider than the list ends in a mark at its edge.
  const std::string file_rows[] = {"?URO.TXT        ", "ALPHA.TXT       ", "A_VERY_LONG_FIL\xAF", "BETA.BIN        ",
                                   "RO.TXT          ", "                "};
  for (int i = 0; i < 6; ++i) {
    const std::string row = screen.row_bytes(5 + i);
    EXPECT_EQ(row.substr(0, 19), " " + file_rows[i] + "  ") << "row " << 5 + i;
  }
  EXPECT_EQ(screen.row_bytes(6).substr(19, 16), "C:             \x19");
  const Cell bar = screen.at(6, 16);
  EXPECT_EQ(bar.fore, kLightGrey);
  EXPECT_EQ(bar.back, kBlack);
  EXPECT_EQ(screen.at(6, 17).back, kLightGrey);
  EXPECT_EQ(screen.at(7, 16).back, kLightGrey);

  dir->set_path("Sub");
  dir->set_focus();
  const int row = dir_row_showing("\x1FSUB");
  const Screen again = painted();
  const std::string current = again.row_bytes(row).substr(19, 16);
  const std::size_t indent = current.find('\x1F');
  EXPECT_EQ(current, std::string(indent, ' ') + "\x1FSUB" + std::string(16 - indent - 4, ' '));
  EXPECT_EQ(again.row_bytes(row + 1).substr(19, 16),
            std::string(indent + 1, ' ') + "\x10" "DEEP" + std::string(16 - indent - 6, ' '));
  EXPECT_EQ(again.at(row, 34).back, kBlack) << "the focused bar spans the list";
  const Cell unfocused = again.at(6, 3);
  EXPECT_EQ(unfocused.back, kDarkGrey) << "the file list keeps a quieter bar";
  EXPECT_EQ(again.at(6, 19).back, kLightGrey) << "the drive shows no bar without the focus";
}

}  // namespace
}  // namespace forms

namespace forms {
namespace {

// A file list with the focus but nothing chosen (as after every change of directory) looked
// just like one without the focus.
TEST_F(ListsTest, AFocusedListWithNothingChosenShowsAFocusMark) {
  file->set_focus();
  ASSERT_EQ(file->list_index(), -1);
  Screen screen = painted();
  EXPECT_EQ(screen.row_bytes(5).substr(1, 16), "?URO.TXT       \x11");
  EXPECT_EQ(screen.at(5, 1).fore, kRed);
  EXPECT_EQ(screen.at(5, 1).back, kLightGrey) << "a mark, not a selection bar";
  EXPECT_EQ(screen.at(6, 1).fore, kBlack);

  dir->set_focus();
  screen = painted();
  EXPECT_EQ(screen.row_bytes(5).substr(1, 16), "?URO.TXT        ");
  EXPECT_EQ(screen.at(5, 1).fore, kBlack);

  file->set_pattern("*.NONE");  // an empty list shows the mark alone
  file->set_focus();
  EXPECT_EQ(painted().row_bytes(5).substr(1, 16), std::string(15, ' ') + "\x11");
}

// A stored design gives a list its size after the list has read its first directory; the
// view used to stay scrolled for a one-row list, hiding the parents above the current one.
// Past seven levels the directory list stopped indenting, so deep folders read as siblings.
TEST_F(ListsTest, EveryLevelOfADeepPathIsIndentedOneMoreAndCutAtTheEdge) {
  std::string deep = "Sub/Deep";
  for (int level = 3; level <= 12; ++level) deep += "/L" + std::to_string(level);
  temp.make_directory(deep + "/Child");
  DirList& wide = place(form.add<DirList>(form, "dirWide"), 0, 40, 25, 40, 3);
  wide.set_path(temp.file(deep));
  const Screen screen = painted();
  // The column of each row's glyph, from the top.
  std::vector<std::size_t> glyph_columns;
  for (int row = 0; row < 25; ++row) {
    const std::string text = screen.row_bytes(row).substr(40, 40);
    const std::size_t glyph = text.find_first_of("\x1F\x10");
    if (glyph != std::string::npos) glyph_columns.push_back(glyph);
  }
  ASSERT_GE(glyph_columns.size(), 14u);
  for (std::size_t level = 0; level < glyph_columns.size(); ++level) {
    EXPECT_EQ(glyph_columns[level], level) << "row " << level;
  }
  EXPECT_EQ(screen.row_bytes(static_cast<int>(glyph_columns.size()) - 1).substr(40 + glyph_columns.back(), 6),
            "\x10" "CHILD");

  // In the narrow list the current directory's row, under the highlight, no longer fits:
  // its indent, its glyph and the start of its name, then the cut mark at the edge.
  dir->set_path(temp.file(deep));
  dir->set_list_index(-1);
  const Screen narrow = painted();
  int bar = -1;
  for (int row = dir->top(); row < dir->top() + dir->height(); ++row) {
    if (narrow.at(row, 19).back != kLightGrey) bar = row;
  }
  ASSERT_GE(bar, 0);
  const std::size_t level = glyph_columns.size() - 2;
  const std::string current = narrow.row_bytes(bar).substr(19, 16);
  EXPECT_EQ(current, (std::string(level, ' ') + "\x1FL12").substr(0, 15) + "\xAF");
}

TEST_F(ListsTest, ListSizedAfterItsRowsShowsThePathFromTheRoot) {
  DirList& late = form.add<DirList>(form, "dirLate");
  late.set_path(temp.path());
  place(late, 7, 40, 9, 16, 3);
  // The root, the fixture's parents and its four visible subdirectories all fit in nine rows.
  EXPECT_EQ(late.first_visible_row(), 0);
}

}  // namespace
}  // namespace forms

namespace forms {
namespace {

// Down in an empty file list "picked" row 0 and raised Click, which emptied the dialog's
// file-name box.
TEST_F(ListsTest, KeysInAnEmptyFileListPickNothing) {
  file->set_pattern("*.NONE");
  file->set_focus();
  log.clear();
  for (Key key : {Key::kDown, Key::kUp, Key::kPageDown, Key::kHome, Key::kEnd}) send(Event::key_press(key));
  EXPECT_EQ(log, Log{});
  EXPECT_EQ(file->list_index(), -1);
}

// With its directory removed from under it, a directory list refused even its own path,
// so the dialog's OK failed for every name typed.
TEST_F(ListsTest, ADirectoryListTakesItsOwnPathBackAfterTheDirectoryWasRemoved) {
  dir->set_path("Many");
  for (int i = 0; i < 30; ++i) std::filesystem::remove(temp.file("Many/F" + std::to_string(100 + i) + ".BIN"));
  std::filesystem::remove(temp.file("Many"));
  log.clear();
  EXPECT_EQ(error_of([&] { dir->set_path(dir->list(dir->list_index())); }), 0);
  EXPECT_EQ(error_of([&] { dir->set_path(dir->path()); }), 0);
  EXPECT_EQ(log, Log{});
  EXPECT_EQ(error_of([&] { dir->set_path(".."); }), 0);
  EXPECT_EQ(rel(dir->path()), "R");
}

}  // namespace
}  // namespace forms
