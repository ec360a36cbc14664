/*
 * Leads from the title screen through the optional load to the main window, and turns a run-time
 * error from either of the last two into one message and status 1.
 */
#include "startup/mainline.h"

#include "dialogs/cmndlgf.h"
#include "editor/korvex_form.h"
#include "forms/core/errors.h"
#include "startup/command_line_load.h"

namespace korvex {

namespace {

void show_title_screen(forms::Console& console) {
  console.clear();
  console.print_line("                        KORVEX Ver 1.0");
  console.print_line("");
  console.print_line("                              BY");
  console.print_line("                     Cornelius Odel Varga");
  console.print_line("");
  console.print_line("");
  console.print_line("");
  console.line_input("PRESS THE ENTER KEY TO GO ON");
}

}  // namespace

void register_forms(forms::App& app) {
  app.register_form(kKorvexFormName, load_korvex_form);
  app.register_form(kCmnDlgFormName, load_frmCmnDlg);
}

int MAINLINE(forms::App& app, forms::Console& console, const CommandTail& tail, bool read_only) {
  show_title_screen(console);
  console.clear();
  try {
    // Set before the load, so that the flag already holds when the command line's file is opened.
    if (read_only) app.form_as<KorvexForm>(kKorvexFormName).read_only = true;
    // A tail of blanks alone is empty too and loads nothing.
    if (!tail.shown.empty()) command_line_load(app, tail);
    app.form(kKorvexFormName).show(1);
  } catch (const forms::RuntimeError&) {
    console.clear();
    console.print_line("");
    console.print_line("ERROR  - BAD INPUT FILE NAME");
    // On the shell's screen, where it stays after the program.
    console.end();
    return 1;
  }
  console.clear();
  return 0;
}

}  // namespace korvex
