/*
 * Answers the option texts and an unknown option before any terminal object exists, then runs the
 * program and turns the exceptions it expects into messages and exit statuses.
 */
#include <cstdio>
#include <new>
#include <string>

#include "forms/controls/app.h"
#include "forms/terminal/console.h"
#include "forms/core/errors.h"
#include "forms/terminal/terminal_session.h"
#include "startup/command_line_options.h"
#include "startup/command_tail.h"
#include "startup/mainline.h"

int main(int argc, char** argv) {
  const korvex::CommandLine line = korvex::parse_command_line(argc, argv);
  if (!line.unknown_option.empty()) return korvex::report_unknown_option(line.unknown_option, stderr);
  if (line.alone) return korvex::print_option_text(*line.alone, stdout, stderr);
  // These stand in for argc and argv below, with the options already taken out.
  const int words = static_cast<int>(line.file_words.size());
  const char* const* file_words = line.file_words.data();
  // Declared outside the try block so that the handlers can still use them; app, inside it, is
  // destroyed before a handler runs.
  forms::TerminalSession terminal;
  forms::Console console;
  console.set_screen(terminal);
  try {
    // Said before the title screen, which would otherwise wait for an Enter in vain.
    forms::TerminalBackend::check_usable();
    forms::App app(terminal);
    korvex::register_forms(app);
    return korvex::MAINLINE(app, console, korvex::command_tail(words, file_words),
                            line.has(korvex::CommandLineOption::kReadOnly));
  } catch (const forms::TerminalUnavailable& error) {
    console.print_error(error.what());
    return 1;
  } catch (const forms::QuitRequested&) {
    terminal.release();
    // A signal gives the shell's usual status: SIGTERM, 15, ends as 143.
    return terminal.quit_signal() != 0 ? 128 + terminal.quit_signal() : 1;
  } catch (const forms::UntrappedError& error) {
    terminal.release();
    console.print_line(error.what());
    return 1;
  } catch (const std::bad_alloc&) {
    terminal.release();
    console.print_line(std::string(forms::error_message(forms::kOutOfMemory)));
    return 1;
  }
}
