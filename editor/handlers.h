#pragma once

// The main window's event handlers, one per bound event.
namespace korvex {

class KorvexForm;

void open_file_bt_click(KorvexForm& window);  // ask for a file and load its first block
void next_bt_click(KorvexForm& window);       // the next block
void PREV_BT_click(KorvexForm& window);       // the previous block
void text1_key_release(KorvexForm& window, int key_code, int shift);  // inspect at the caret
void save_click(KorvexForm& window);      // write the block back at its place
void save_bt_click(KorvexForm& window);   // save the block as a new file
void new_bt_click(KorvexForm& window);    // empty the block
void exit_bt_click(KorvexForm& window);   // hide and unload the window

// The window's keys beyond its buttons.
void go_to_key(KorvexForm& window);                     // Ctrl+G: load the block of a position
void find_key(KorvexForm& window);                      // Ctrl+F: ask what to find and find it
void find_again_key(KorvexForm& window, bool forward);  // F3, Shift+F3: the last search again
void replace_key(KorvexForm& window);                   // Ctrl+R: replace what Find finds, in the block
void compare_key(KorvexForm& window);                   // F6: the file to compare with, or none
void difference_key(KorvexForm& window, bool forward);  // F7, Shift+F7: the next / previous difference
void undo_key(KorvexForm& window);                      // Ctrl+Z, Alt+Backspace: take back the last step
void redo_key(KorvexForm& window);                      // Ctrl+Y: do the step taken back again
void suspend_key(KorvexForm& window);                   // Alt+Z: stop until the shell goes on
void go_back_key(KorvexForm& window);                   // Alt+Left: back to before the last jump
void values_key(KorvexForm& window);                    // F4: the values at the caret

}  // namespace korvex
