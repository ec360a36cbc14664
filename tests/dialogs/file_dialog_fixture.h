#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "dialogs/cmndlg.h"
#include "dialogs/cmndlgf.h"
#include "forms/controls/app.h"
#include "forms/terminal/headless_backend.h"
#include "tests/support/dos_name.h"
#include "tests/support/fault_fs.h"
#include "tests/support/message_in_front.h"
#include "tests/support/temp_dir.h"

// The File dialog in a headless app, on a small fixture tree. A test scripts the user in
// `backend` (keys, clicks, then() checks while the dialog is up), then runs FileOpen or
// FileSave, which shows the dialog until the script closes it.
namespace korvex_test {

enum class DialogCall { kOpen, kSave };

// The real file system, except that it can be told to refuse (EACCES, or another errno)
// every listing of one host directory after the first few, as if its permissions changed
// while the dialog is up.
class ListingRefusal : public FaultFs {
 public:
  ListingRefusal() : FaultFs(forms::real_host_fs()) {}
  void refuse_listing(std::string host_path, int allowed, int error = EACCES) {
    refused_ = std::move(host_path);
    allowed_ = allowed;
    error_ = error;
  }
  int list_directory(const std::string& path, std::vector<forms::HostDirEntry>& entries) override {
    if (!refused_.empty() && path == refused_ && allowed_-- <= 0) return error_;
    return FaultFs::list_directory(path, entries);
  }

 private:
  std::string refused_;
  int allowed_ = 0;
  int error_ = EACCES;
};

// What the caller's variables hold after the call.
struct DialogOutcome {
  std::string file_name;
  std::string directory;
  std::int16_t cancelled;
};

class FileDialogTest : public ::testing::Test {
 protected:
  // The fixture tree: three plain files, one whose host name holds a blank (its shown name
  // cannot be typed back, as blanks are dropped from typed names), and a subdirectory.
  FileDialogTest() : app(backend, host) {
    app.register_form(korvex::kCmnDlgFormName, korvex::load_frmCmnDlg);
    tree.write("alpha.txt", "a");
    tree.write("data.bin", "d");
    tree.write("my file.txt", "m");
    tree.write("notes.txt", "n");
    tree.make_directory("sub");
    tree.write("sub/inner.txt", "i");
    tree.write("sub/other.bin", "o");
  }

  DialogOutcome run(DialogCall call, std::string file_name, std::string directory, const std::string& pattern = "",
                    const std::string& title = "", std::int16_t fore = 0, std::int16_t back = 7) {
    std::int16_t cancelled = 99;  // neither answer, so that the test sees it written
    auto procedure = call == DialogCall::kOpen ? korvex::FileOpen : korvex::FileSave;
    procedure(app, file_name, directory, pattern, title, fore, back, 0, cancelled);
    return {file_name, directory, cancelled};
  }
  DialogOutcome open_in_tree(std::string file_name = "") { return run(DialogCall::kOpen, std::move(file_name), root); }
  DialogOutcome save_in_tree(std::string file_name = "") { return run(DialogCall::kSave, std::move(file_name), root); }

  // The dialog while it is up.
  korvex::FrmCmnDlg& dialog() { return app.form_as<korvex::FrmCmnDlg>(korvex::kCmnDlgFormName); }

  // The message box on top of the dialog, if one is up.
  using Message = ShownMessage;
  Message shown_message() const { return message_in_front(app).value_or(Message{}); }
  bool no_message() const { return app.shown_forms().size() == 1; }

  // The whole text of the file-name box is selected, and the box has the focus.
  ::testing::AssertionResult file_box_focused_and_selected() {
    const forms::TextBox& box = *dialog().txtOpenFile;
    if (dialog().focused() != &box) return ::testing::AssertionFailure() << "the focus is not in the box";
    const int length = static_cast<int>(box.text().size());
    if (box.selection_start() != 0 || box.selection_length() != length) {
      return ::testing::AssertionFailure() << "selection " << box.selection_start() << "+" << box.selection_length()
                                           << " of \"" << box.text() << "\"";
    }
    return ::testing::AssertionSuccess();
  }

  // Screen cells of the 80 x 25 layout: the form's interior starts at row 2, column 15.
  static constexpr int kPanelRow = 2;
  static constexpr int kPanelColumn = 15;
  void click_panel(int row, int column) { backend.click(kPanelRow + row, kPanelColumn + column); }
  void click_ok() { click_panel(2, 42); }
  void click_cancel() { click_panel(5, 42); }
  void click_file_row(int entry) { click_panel(5 + entry, 2); }

  TempDir tree;
  std::string root = dos_path_of(tree.path());
  std::string sub = root + "\\SUB";
  forms::HeadlessBackend backend;
  ListingRefusal host;
  forms::App app;
};

}  // namespace korvex_test
