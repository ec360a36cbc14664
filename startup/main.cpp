#include <clocale>
#include <cstdio>

#include "forms/app.h"
#include "forms/console.h"
#include "forms/errors.h"
#include "forms/terminal_session.h"
#include "startup/mainline.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  forms::TerminalSession terminal;
  forms::Console console;
  try {
    forms::App app(terminal);
    korvex::register_forms(app);
    return korvex::MAINLINE(app, console, forms::command_tail(argc, argv));
  } catch (const forms::TerminalUnavailable& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  } catch (const forms::QuitRequested&) {
    terminal.release();
    return terminal.quit_signal() != 0 ? 128 + terminal.quit_signal() : 1;
  } catch (const forms::UntrappedError& error) {
    terminal.release();
    console.print_line(error.what());
    return 1;
  }
}
