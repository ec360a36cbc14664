#pragma once

#include <memory>
#include <string>

#include "forms/controls/app.h"
#include "forms/controls/command_button.h"
#include "forms/controls/dir_list.h"
#include "forms/controls/drive_list.h"
#include "forms/core/errors.h"
#include "forms/controls/file_list.h"
#include "forms/controls/form.h"
#include "forms/controls/label.h"
#include "forms/controls/picture_box.h"
#include "forms/controls/text_box.h"

// The form module of the common dialogs: the form frmCmnDlg as stored, with its File panel
// pctFileOpen and the panel's nine event handlers. The panel is stored invisible; FileOpen
// and FileSave show it. The handlers talk to them only through control properties.
namespace korvex {

class FrmCmnDlg : public forms::Form {
 public:
  explicit FrmCmnDlg(forms::App& app);

  forms::PictureBox* pctFileOpen;
  forms::Label* lblOpenFile;
  forms::TextBox* txtOpenFile;
  forms::CommandButton* cmdOpenOK;
  forms::CommandButton* cmdOpenCancel;
  forms::DriveList* drvOpenList;
  forms::FileList* filOpenList;
  forms::Label* lblOpenPath;
  forms::DirList* dirOpenList;

  // The handlers, bound to the events of the same names. The OK handler accepts, or turns
  // the typed text into a directory or a pattern; Double Click accepts (Tag of cmdOpenCancel
  // "FALSE", form hidden); Cancel hides the form without a choice.
  void cmdOpenOK_click();
  void cmdOpenCancel_click();
  void filOpenList_double_click();
  void filOpenList_click();
  void filOpenList_path_change();
  void filOpenList_pattern_change();
  void dirOpenList_change();
  void drvOpenList_change();
  void txtOpenFile_focus_gained();

 private:
  void bind_handlers();
  // A trapped error: a message box with its text, OK only, the form's caption as title.
  void report(const forms::RuntimeError& error);
  // The focus back to the file-name box after a trapped error, when the box can take it.
  void refocus_file_box();
  // Whether a text, as the file list takes a path, names an existing directory.
  bool names_directory(const std::string& text) const;
  // Whether a text, resolved against `directory`, names an entry that exists but that no
  // file opens from: a FIFO, a device, a socket, a symbolic link to nothing.
  bool names_unopenable_entry(const std::string& directory, const std::string& text) const;
  // After an acceptance: the box holds the name that the caller, joining it to the file
  // list's path, opens as the accepted file: its file part alone, and the chosen entry's
  // listed name where the box's text would reach another host file.
  void settle_accepted_name();
};

inline constexpr const char* kCmnDlgFormName = "frmCmnDlg";
std::unique_ptr<forms::Form> load_frmCmnDlg(forms::App& app);

}  // namespace korvex
