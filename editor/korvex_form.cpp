/*
 * Builds the main window, ties its controls to the handler functions and sorts out the shortcut
 * keys. The constructor creates and places the controls, keeps a pointer to each in a member, and
 * binds the handlers last. From then on button clicks and edits of the block go through the bound
 * lambdas, and keys through take_shortcut, to free functions that get the window itself. A new
 * load record also goes through here, so that the block's marks are renewed with it.
 */
#include "editor/korvex_form.h"

#include "editor/block_history.h"
#include "editor/compare.h"
#include "editor/handlers.h"

namespace korvex {

using forms::Alignment;
using forms::CommandButton;
using forms::Label;
using forms::TextBox;

namespace {

// Kept in step by hand: the Alt letters of the buttons come from the "&" in the captions below,
// the other window keys from take_shortcut.
constexpr const char* kMainWindowHelp =
    "Keys of the main window (the manual: man korvex)\n"
    "\n"
    "Tab, Shift+Tab   next / previous button or the block\n"
    "Alt+O  Open File            Alt+N  Next block\n"
    "Alt+P  Previous block       Alt+S  Save the block in place\n"
    "Alt+V  Save as File         Alt+C  Clear the block\n"
    "Alt+X  Exit (edits not saved are dropped)\n"
    "Ctrl+G Go To a position     Ctrl+F Find text or bytes\n"
    "F3     Find the next match  Shift+F3 the one before\n"
    "F4     Values at the caret  Alt+Left back before the jump\n"
    "Ctrl+R Replace in the block F6     Compare with a file\n"
    "F7     Next difference      Shift+F7 the one before\n"
    "Ctrl+Z Undo (Alt+Backspace) Ctrl+Y Redo  Alt+Z Suspend\n"
    "\n"
    "In the block: arrows, Home, End, PgUp, PgDn,\n"
    "Ctrl+Home, Ctrl+End move the caret; Insert switches\n"
    "overwrite on and off; Enter inserts CR LF.\n"
    "Ctrl+V and 000-255, or x and 2 hex digits: that byte.";

constexpr int kCyan = forms::kCyan;
constexpr int kLightGrey = forms::kLightGrey;

}  // namespace

KorvexForm::KorvexForm(forms::App& app) : Form(app, kKorvexFormName) {
  set_caption("Korvex");
  // Takes the width before the height, unlike place below, which takes top, left, height, width.
  // Rows and columns count from 0, so 24 is the last row.
  move(0, 0, 80, 25);
  set_border_style(forms::kNoBorder);
  set_control_box(true);
  set_minimize_button(false);
  set_maximize_button(false);
  set_window_state(0);
  set_back_colour(kCyan);
  set_fore_colour(forms::kBlack);
  set_auto_redraw(false);

  // The tab index is given apart from the order of the calls: exit_bt is made second but has index
  // 6, after the other buttons.
  auto button = [this](const char* name, int top, int left, int height, int width, const char* caption,
                       int tab_index) {
    CommandButton& b = add<CommandButton>(*this, name);
    b.place(top, left, height, width, tab_index);
    b.set_caption(caption);
    b.set_back_colour(kCyan);
    return &b;
  };
  // Sets every label to black on cyan; a label that differs has to be changed after this returns,
  // as stat and Label14 are.
  auto label = [this](const char* name, int top, int left, int height, int width, const char* caption,
                      int tab_index) {
    Label& l = add<Label>(*this, name);
    l.place(top, left, height, width, tab_index);
    l.set_caption(caption);
    l.set_back_colour(kCyan);
    l.set_fore_colour(forms::kBlack);
    return &l;
  };
  // Meant for labels of height 3: the border takes two rows and leaves one for the value.
  auto boxed = [](Label* l) {
    l->set_border_style(forms::kSingleBorder);
    l->set_alignment(Alignment::kCentre);
    return l;
  };

  // No.  Name                   Top Left  H   W   Caption or text             Tab Index
  /* 1 */ open_file_bt = button("open_file_bt", 20, 1, 2, 14, "&Open File", 0);
  /* 2 */ exit_bt = button("exit_bt", 22, 68, 2, 12, "E&xit", 6);
  /* 3 */ text1 = &add<TextBox>(*this, "text1");
  // Eight rows with the border leave six for text. Index 7 puts the block after the buttons, which
  // have 0 to 6.
  text1->place(1, 0, 8, 80, 7);
  text1->set_multi_line(true);
  text1->set_scroll_bars(0);
  text1->set_border_style(forms::kSingleBorder);
  text1->set_back_colour(kLightGrey);
  text1->set_fore_colour(forms::kBlack);
  text1->set_tab_stop(true);
  text1->set_mark_colour(forms::kRed);  // the bytes that differ from the block as read
  /* 4 */ Label1 = label("Label1", 19, 0, 1, 80, "", 8);
  Label1->set_border_style(forms::kDoubleBorder);
  /* 5 */ ansi_code = boxed(label("ansi_code", 9, 1, 3, 16, "", 9));
  /* 6 */ key_display = boxed(label("key_display", 9, 22, 3, 16, "", 10));
  /* 7 */ Label2 = label("Label2", 15, 9, 1, 23, "File Byte(s) in Memory", 12);
  /* 8 */ file_size = label("file_size", 14, 25, 1, 14, "", 11);
  file_size->set_alignment(Alignment::kCentre);
  /* 9 */ PREV_BT = button("PREV_BT", 22, 18, 2, 14, "&Prev", 2);
  /* 10 */ next_bt = button("next_bt", 22, 50, 2, 14, "&Next", 4);
  /* 11 */ save_bt = button("save_bt", 22, 1, 2, 14, "Sa&ve as File", 1);
  /* 12 */ Label3 = label("Label3", 16, 1, 1, 15, "Starting Byte", 13);
  /* 13 */ Label4 = label("Label4", 16, 39, 1, 15, "Ending Byte", 14);
  /* 14 */ save = button("save", 22, 34, 2, 13, "&Save", 3);
  /* 15 */ Label5 = label("Label5", 20, 35, 1, 13, "Memory Block", 15);
  /* 16 */ start_byte = label("start_byte", 16, 16, 1, 20, "", 16);
  /* 17 */ end_byte = label("end_byte", 16, 58, 1, 21, "", 17);
  /* 18 */ Label6 = label("Label6", 14, 1, 1, 25, "The Size of the file is ", 18);
  /* 19 */ Label7 = label("Label7", 13, 1, 1, 18, "The file name is", 19);
  /* 20 */ hold_filename = label("hold_filename", 13, 25, 1, 54, "", 20);
  /* 21 */ Label8 = label("Label8", 15, 39, 1, 18, "Amount of Byte(s)", 21);
  /* 22 */ amount = label("amount", 15, 58, 1, 21, "", 22);
  /* 23 */ new_bt = button("new_bt", 20, 68, 2, 12, "&Clear", 5);
  /* 24 */ Label9 = label("Label9", 17, 0, 1, 80, "", 23);
  Label9->set_border_style(forms::kSingleBorder);
  /* 25 */ Label10 = label("Label10", 18, 9, 1, 7, "Stat :", 24);
  /* 26 */ stat = label("stat", 18, 17, 1, 21, "READY", 25);
  stat->set_fore_colour(forms::kRed);
  /* 27 */ Label11 = label("Label11", 18, 39, 1, 18, "Byte(s) in Memory", 26);
  /* 28 */ byte_in_mem = label("byte_in_mem", 18, 58, 1, 21, "", 27);
  /* 29 */ Label12 = label("Label12", 12, 0, 1, 80, "Label12", 28);
  Label12->set_border_style(forms::kSingleBorder);
  /* 30 */ hex_ouput = boxed(label("hex_ouput", 9, 42, 3, 16, "", 29));
  /* 31 */ oct_output = boxed(label("oct_output", 9, 62, 3, 16, "", 30));
  /* 32 */ Label13 = label("Label13", 24, 10, 1, 62, kBanner, 31);
  /* 33 */ Label14 = label("Label14", 0, 1, 1, 80, kRuler, 32);
  // Replaces the helper's cyan, so that the ruler in row 0 has the colour of the block right below
  // it.
  Label14->set_back_colour(kLightGrey);

  // Labels that show data show an "&" as it is: a file name or the byte 38 is no access key.
  for (Label* data : {ansi_code, key_display, file_size, start_byte, end_byte, hold_filename, amount, stat,
                      byte_in_mem, hex_ouput, oct_output}) {
    data->set_access_marks(false);
  }
  set_help_text(kMainWindowHelp);
  // Has to follow the creation of the controls, since it stores a handler in them through the
  // member pointers.
  bind_handlers();
}

// The lambdas that call handlers hold a bare this, so the form must stay at one address for as
// long as its controls can raise events. Moving the unique_ptr from load_korvex_form is fine, as
// the form itself stays where it is.
void KorvexForm::bind_handlers() {
  open_file_bt->on_click = [this] { open_file_bt_click(*this); };
  next_bt->on_click = [this] { next_bt_click(*this); };
  PREV_BT->on_click = [this] { PREV_BT_click(*this); };
  text1->on_key_release = [this](int key_code, int shift) { text1_key_release(*this, key_code, shift); };
  // Gets the edit itself, to be recorded, while on_change below tells only that the text changed.
  text1->on_edit = [this](const forms::TextEdit& edit) { record_edit(*this, edit); };
  save->on_click = [this] { save_click(*this); };
  save_bt->on_click = [this] { save_bt_click(*this); };
  new_bt->on_click = [this] { new_bt_click(*this); };
  exit_bt->on_click = [this] { exit_bt_click(*this); };
  // Bound but empty: a click on the window itself does nothing, and neither does a change of
  // key_display.
  on_click = [] {};
  key_display->on_change = [] {};
  // The result says whether the key is used up; a key that take_shortcut declines goes on to the
  // control with the focus.
  key_preview = [this](const forms::Event& event) { return take_shortcut(event); };
  text1->on_change = [this] { follow_block_growth(*this); };
  text1->set_byte_codes(true);
}

// Runs the handler of a window key and returns true, also when that handler had nothing to do;
// returns false for other events. A new key needs its own branch here and a line in the help text.
bool KorvexForm::take_shortcut(const forms::Event& event) {
  if (event.type != forms::Event::Type::kKey) return false;
  // The modifiers must be Ctrl and nothing else, so Ctrl+Shift+G is not taken. The letters are
  // compared in upper case.
  const bool ctrl_letter = event.key == forms::Key::kCharacter && event.modifiers == forms::kCtrl;
  if (ctrl_letter && event.byte == 'G') {
    go_to_key(*this);
    return true;
  }
  if (ctrl_letter && event.byte == 'F') {
    find_key(*this);
    return true;
  }
  if (ctrl_letter && event.byte == 'R') {
    replace_key(*this);
    return true;
  }
  const bool alt_backspace = event.key == forms::Key::kBackspace && event.modifiers == forms::kAlt;
  if ((ctrl_letter && event.byte == 'Z') || alt_backspace) {
    undo_key(*this);
    return true;
  }
  if (ctrl_letter && event.byte == 'Y') {
    redo_key(*this);
    return true;
  }
  // Z is free for this because no button caption uses it as its access key; those are O, X, P, N,
  // V, S and C.
  if (event.key == forms::Key::kCharacter && event.modifiers == forms::kAlt && event.byte == 'Z') {
    suspend_key(*this);
    return true;
  }
  // Masking out Shift leaves 0 for F3 and Shift+F3 but not for Ctrl+F3 or Alt+F3, which are not
  // taken. Shift then picks the direction: without it the search goes forward.
  if (event.key == forms::Key::kF3 && (event.modifiers & ~forms::kShift) == 0) {
    find_again_key(*this, (event.modifiers & forms::kShift) == 0);
    return true;
  }
  // Compared with 0, not masked, because Shift has no meaning here: Shift+F6 is left alone.
  if (event.key == forms::Key::kF6 && event.modifiers == 0) {
    compare_key(*this);
    return true;
  }
  // The same test as for F3: F7 goes forward, Shift+F7 back.
  if (event.key == forms::Key::kF7 && (event.modifiers & ~forms::kShift) == 0) {
    difference_key(*this, (event.modifiers & forms::kShift) == 0);
    return true;
  }
  if (event.key == forms::Key::kF4 && event.modifiers == 0) {
    values_key(*this);
    return true;
  }
  // Only with Alt alone; a plain Left must get through to the block, where it moves the caret.
  if (event.key == forms::Key::kLeft && event.modifiers == forms::kAlt) {
    go_back_key(*this);
    return true;
  }
  return false;
}

// Keeps the record and the block's marks together: replacing load_record_ without this call would
// leave text1 marked against the former block. A null record is allowed and leaves the text box
// nothing to compare with.
void KorvexForm::set_load_record(std::shared_ptr<const LoadRecord> record) {
  load_record_ = std::move(record);
  // Reads the member, not the parameter, which the move above has left empty.
  text1->set_marked_against(load_record_ ? std::optional(load_record_->block_as_read) : std::nullopt);
}

std::unique_ptr<forms::Form> load_korvex_form(forms::App& app) { return std::make_unique<KorvexForm>(app); }

}  // namespace korvex
