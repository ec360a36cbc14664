#include <string>

#include "dialogs/cmndlgf.h"
#include "forms/core/text.h"

namespace korvex {

using forms::RuntimeError;

namespace {

bool has_wildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

}  // namespace

void FrmCmnDlg::report(const RuntimeError& error) { app().message_box(std::string(error.message()), 0, caption()); }

void FrmCmnDlg::refocus_file_box() {
  // Handlers also run from FileOpen's own steps, before the panel is shown; there the box
  // cannot take the focus yet, and trying would raise a second, untrapped error.
  if (txtOpenFile->focusable()) txtOpenFile->set_focus();
}

void FrmCmnDlg::cmdOpenOK_click() {
  try {
    cmdOpenOK->set_focus();
    dirOpenList->set_path(dirOpenList->list(dirOpenList->list_index()));
    if (filOpenList->file_name() == txtOpenFile->text()) {
      filOpenList_double_click();
      return;
    }
    const std::string saved_pattern = filOpenList->pattern();
    filOpenList->set_file_name(txtOpenFile->text());
    if (!visible()) return;  // the typed name was an existing file, already accepted
    const std::string typed = txtOpenFile->text();
    if (has_wildcard(typed)) {
      filOpenList->set_pattern(typed);
      txtOpenFile->set_focus();
      return;
    }
    if (forms::find_text(tag(), "SAVE") > 0) {
      filOpenList_double_click();  // a Save dialog takes the name of a file still to be made
      return;
    }
    app().message_box("File not found", 0, caption());
    filOpenList->set_pattern(saved_pattern);
    txtOpenFile->set_focus();
  } catch (const RuntimeError& error) {
    report(error);
    refocus_file_box();
  }
}

void FrmCmnDlg::filOpenList_double_click() {
  txtOpenFile->set_focus();
  set_visible(false);
  cmdOpenCancel->set_tag("FALSE");
}

void FrmCmnDlg::cmdOpenCancel_click() {
  txtOpenFile->set_focus();
  set_visible(false);
}

void FrmCmnDlg::filOpenList_click() { txtOpenFile->set_text(filOpenList->file_name()); }

void FrmCmnDlg::filOpenList_path_change() {
  try {
    drvOpenList->set_drive(filOpenList->path());
    dirOpenList->set_path(filOpenList->path());
  } catch (const RuntimeError& error) {
    report(error);
    // Back onto the directory list's directory; should that have gone meanwhile, the lists
    // stay as they are rather than ending the program with a second error.
    forms::resume_next([this] { drvOpenList->set_drive(dirOpenList->path()); });
    forms::resume_next([this] { filOpenList->set_path(dirOpenList->path()); });
  }
}

void FrmCmnDlg::filOpenList_pattern_change() { filOpenList->set_pattern(forms::upper_case(filOpenList->pattern())); }

void FrmCmnDlg::dirOpenList_change() {
  try {
    filOpenList->set_path(dirOpenList->path());
    lblOpenPath->set_caption(dirOpenList->path());
    txtOpenFile->set_text(filOpenList->pattern());
  } catch (const RuntimeError& error) {
    report(error);
    refocus_file_box();
  }
}

void FrmCmnDlg::drvOpenList_change() {
  try {
    dirOpenList->set_path(drvOpenList->drive());
  } catch (const RuntimeError& error) {
    report(error);
    forms::resume_next([this] { drvOpenList->set_drive(dirOpenList->path()); });
  }
}

void FrmCmnDlg::txtOpenFile_focus_gained() {
  txtOpenFile->set_selection_start(0);
  txtOpenFile->set_selection_length(static_cast<int>(txtOpenFile->text().size()));
}

}  // namespace korvex
