/*
 * Gives seven window handlers empty bodies: each accepts its event and leaves the window as it is.
 */
#include "editor/handlers.h"
#include "editor/korvex_form.h"

// Handlers still to be written.
namespace korvex {

void open_file_bt_click(KorvexForm&) {}
void next_bt_click(KorvexForm&) {}
void PREV_BT_click(KorvexForm&) {}
void text1_key_release(KorvexForm&, int, int) {}
void save_click(KorvexForm&) {}
void save_bt_click(KorvexForm&) {}
void new_bt_click(KorvexForm&) {}

}  // namespace korvex
