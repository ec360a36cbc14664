/*
 * Builds the file dialog's form in its stored state, before a caller's settings reach it. The
 * constructor sets the form's own properties, then makes the controls through stored, which places
 * and colours them, with small helpers for what labels, buttons and tab stops need. The event
 * handlers are attached last, and from then on the lists, the box and the buttons act on each
 * other through them. The caption, size, pattern and colours given here are starting values, which
 * the steps of FileOpen and FileSave set anew before the form is shown.
 */
#include "dialogs/cmndlgf.h"

#include <type_traits>

namespace korvex {

using forms::Alignment;
using forms::CommandButton;
using forms::DirList;
using forms::DriveList;
using forms::FileList;
using forms::Label;
using forms::PictureBox;
using forms::TextBox;

namespace {

// The text has to stay in step with the controls built below: Alt+N comes from the "&" in "File
// &Name:", and the Tab order described is that of the tab indexes 4 (files), 5 (drives), 6
// (directories), 7 and 8 (buttons).
constexpr const char* kFileDialogHelp =
    "Keys of the file dialog\n"
    "\n"
    "Type a file name, a pattern such as *.TXT, or a\n"
    "directory into File Name and press Enter (OK).\n"
    "Alt+N      back to File Name\n"
    "Tab        to the file list, the drive list, the\n"
    "           directory list and the buttons\n"
    "Arrows, Home, End, PgUp, PgDn, a letter: move in a list\n"
    "Enter      OK: opens the name, or moves into the\n"
    "           directory highlighted in the directory list\n"
    "Esc        Cancel";

constexpr int kStoredBack = forms::kLightGrey;
constexpr int kStoredFore = forms::kBlack;

// Adds a control as stored: its cells, its tab index and the stored colours (a command
// button has no foreground colour of its own).
template <class T>
T& stored(forms::Form& form, forms::Control& container, const char* name, int top, int left, int height, int width,
          int tab_index) {
  T& control = form.add<T>(container, name);
  control.place(top, left, height, width, tab_index);
  control.set_back_colour(kStoredBack);
  if constexpr (!std::is_same_v<T, CommandButton>) control.set_fore_colour(kStoredFore);
  return control;
}

Label* caption_label(Label& label, const char* caption) {
  label.set_caption(caption);
  label.set_alignment(Alignment::kLeft);
  label.set_border_style(forms::kNoBorder);
  // Keeps the placed width whatever the caption becomes: lblOpenPath stays 33 cells wide, and a
  // longer path is cut instead of widening the label over its neighbours.
  label.set_auto_size(false);
  return &label;
}

// Gives neither button its Enter or Esc role; set_default_and_cancel does that on each run of the
// dialog.
CommandButton* captioned_button(CommandButton& button, const char* caption) {
  button.set_caption(caption);
  button.set_tab_stop(true);
  return &button;
}

template <class T>
T* with_tab_stop(T& control) {
  control.set_tab_stop(true);
  return &control;
}

}  // namespace

FrmCmnDlg::FrmCmnDlg(forms::App& app) : Form(app, kCmnDlgFormName) {
  set_caption("Common Dialog");
  // The order is left, top, width, height, whereas place takes top, left, height, width.
  // fit_to_panel later shrinks the form to the panel's 50 by 17 plus 2 each way, so 52 by 19.
  move(11, 3, 64, 19);
  set_border_style(forms::kSingleBorder);
  set_control_box(true);
  set_minimize_button(false);
  set_maximize_button(false);
  set_window_state(0);
  set_back_colour(kStoredBack);
  set_fore_colour(kStoredFore);
  set_auto_redraw(false);

  // The form's other panels are never shown and are not built, so the File panel's
  // controls follow the form at 1 to 9 of the control list.
  // No.                                    Name           Top Left  H   W  Tab Index
  /* 1 */ pctFileOpen = &stored<PictureBox>(*this, *this, "pctFileOpen", 0, 0, 17, 50, 0);
  pctFileOpen->set_visible(false);
  pctFileOpen->set_border_style(forms::kSingleBorder);
  pctFileOpen->set_tab_stop(false);
  pctFileOpen->set_auto_redraw(false);
  PictureBox& panel = *pctFileOpen;
  /* 2 */ lblOpenFile = caption_label(stored<Label>(*this, panel, "lblOpenFile", 2, 1, 1, 11, 1), "File &Name:");
  /* 3 */ txtOpenFile = with_tab_stop(stored<TextBox>(*this, panel, "txtOpenFile", 1, 12, 3, 23, 2));
  // The border takes the first and last of the box's three rows, 1 and 3, which leaves the text on
  // row 2, level with its label.
  txtOpenFile->set_border_style(forms::kSingleBorder);
  txtOpenFile->set_multi_line(false);
  txtOpenFile->set_scroll_bars(0);
  /* 4 */ cmdOpenOK = captioned_button(stored<CommandButton>(*this, panel, "cmdOpenOK", 1, 37, 3, 12, 7), "OK");
  /* 5 */ cmdOpenCancel =
      captioned_button(stored<CommandButton>(*this, panel, "cmdOpenCancel", 4, 37, 3, 12, 8), "Cancel");
  /* 6 */ drvOpenList = with_tab_stop(stored<DriveList>(*this, panel, "drvOpenList", 6, 19, 1, 16, 5));
  /* 7 */ filOpenList = with_tab_stop(stored<FileList>(*this, panel, "filOpenList", 5, 1, 11, 16, 4));
  filOpenList->set_pattern("*.*");
  filOpenList->set_normal(true);
  filOpenList->set_archive(true);
  filOpenList->set_read_only(true);
  filOpenList->set_hidden(false);
  filOpenList->set_system(false);
  /* 8 */ lblOpenPath = caption_label(stored<Label>(*this, panel, "lblOpenPath", 4, 2, 1, 33, 3), "C:\\");
  /* 9 */ dirOpenList = with_tab_stop(stored<DirList>(*this, panel, "dirOpenList", 7, 19, 9, 16, 6));

  // The path label shows a directory: an "&" in a host name is no access key, and a long
  // path keeps its end, the current directory, in sight.
  lblOpenPath->set_access_marks(false);
  lblOpenPath->set_cut_at_start(true);
  set_help_text(kFileDialogHelp);
  // Has to come after all nine controls exist: filOpenList_path_change, for one, uses dirOpenList,
  // whose pointer is set last. It also keeps the property settings above from running a handler on
  // a half-built form.
  bind_handlers();
}

void FrmCmnDlg::bind_handlers() {
  txtOpenFile->on_focus_gained = [this] { txtOpenFile_focus_gained(); };
  cmdOpenOK->on_click = [this] { cmdOpenOK_click(); };
  cmdOpenCancel->on_click = [this] { cmdOpenCancel_click(); };
  // The three lists form a ring: a new drive sets the directory list's path, that list's change
  // sets the file list's path, and the file list's path change sets the drive and the directory
  // again.
  drvOpenList->on_change = [this] { drvOpenList_change(); };
  dirOpenList->on_change = [this] { dirOpenList_change(); };
  filOpenList->on_click = [this] { filOpenList_click(); };
  filOpenList->on_double_click = [this] { filOpenList_double_click(); };
  filOpenList->on_path_change = [this] { filOpenList_path_change(); };
  filOpenList->on_pattern_change = [this] { filOpenList_pattern_change(); };
}

// The handlers hold the form's address in their captured this, so the form must stay where it was
// built; on the heap it does, however the returned pointer is moved.
std::unique_ptr<forms::Form> load_frmCmnDlg(forms::App& app) { return std::make_unique<FrmCmnDlg>(app); }

}  // namespace korvex
