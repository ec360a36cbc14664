#include <sys/stat.h>

#include <optional>
#include <string>

#include "dialogs/cmndlgf.h"
#include "forms/core/text.h"
#include "forms/dos/list_path.h"

namespace korvex {

using forms::RuntimeError;

namespace {

bool has_wildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// The name after the last backslash, slash or drive colon; the whole text when it has none.
std::string file_part(const std::string& text) {
  const std::size_t cut = text.find_last_of("\\/:");
  return cut == std::string::npos ? text : text.substr(cut + 1);
}

}  // namespace

void FrmCmnDlg::report(const RuntimeError& error) { app().message_box(std::string(error.message()), 0, caption()); }

void FrmCmnDlg::refocus_file_box() {
  // Handlers also run from FileOpen's own steps, before the panel is shown; there the box
  // cannot take the focus yet, and trying would raise a second, untrapped error.
  if (txtOpenFile->focusable()) txtOpenFile->set_focus();
}

void FrmCmnDlg::cmdOpenOK_click() {
  try {
    // The box and the list's directory before the list takes the text, which may move the
    // lists and upper-case the name.
    const std::string as_typed = txtOpenFile->text();
    const std::string typed_in = filOpenList->path();
    cmdOpenOK->set_focus();
    dirOpenList->set_path(dirOpenList->list(dirOpenList->list_index()));
    // An empty box would equal the File Name of a list with nothing selected.
    if (!txtOpenFile->text().empty() && filOpenList->file_name() == txtOpenFile->text()) {
      filOpenList_double_click();
      return;
    }
    const std::string saved_pattern = filOpenList->pattern();
    filOpenList->set_file_name(txtOpenFile->text());
    if (!visible()) {  // the typed name was an existing file, already accepted
      settle_accepted_name();
      return;
    }
    const std::string typed = txtOpenFile->text();
    if (has_wildcard(typed)) {
      filOpenList->set_pattern(typed);
      txtOpenFile->set_focus();
      return;
    }
    if (forms::find_text(tag(), "SAVE") > 0) {
      if (names_directory(typed)) {
        // The current directory itself (".", its path, "C:", an empty box): as when the lists
        // move into a directory, the box shows the pattern and no file is accepted.
        txtOpenFile->set_text(filOpenList->pattern());
        txtOpenFile->set_focus();
        return;
      }
      filOpenList_double_click();  // a Save dialog takes the name of a file still to be made
      // A new name keeps the case it was typed in, with a directory part as without one.
      txtOpenFile->set_text(file_part(as_typed));
      settle_accepted_name();
      return;
    }
    app().message_box(names_unopenable_entry(typed_in, as_typed) ? "Path/File access error" : "File not found", 0,
                      caption());
    filOpenList->set_pattern(saved_pattern);
    txtOpenFile->set_focus();
  } catch (const RuntimeError& error) {
    report(error);
    refocus_file_box();
  }
}

bool FrmCmnDlg::names_directory(const std::string& text) const {
  return forms::list_directory(app().dos(), filOpenList->path(), text).has_value();
}

bool FrmCmnDlg::names_unopenable_entry(const std::string& directory, const std::string& text) const {
  if (has_wildcard(text)) return false;
  const std::optional<std::string> entry = app().dos().existing_entry(directory, text);
  if (!entry) return false;
  struct stat info {};
  if (app().dos().host().stat(app().dos().host_path_for_file(*entry), info) != 0) return true;  // a link to nothing
  return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

void FrmCmnDlg::settle_accepted_name() {
  // A directory part left in the box would be joined to the path a second time.
  const std::string text = txtOpenFile->text();
  if (file_part(text) != text) txtOpenFile->set_text(file_part(forms::normalise_list_text(text)));
  // The box may show the look several host files share ("DATA.BIN" for "data.bin"); the
  // listed name of the chosen entry is the one that reaches it.
  const std::string chosen = filOpenList->file_name();
  if (chosen.empty()) return;
  const std::string& path = filOpenList->path();
  if (app().dos().existing_entry(path, txtOpenFile->text()) != forms::child_path(path, chosen)) {
    txtOpenFile->set_text(chosen);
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
