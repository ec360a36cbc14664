#pragma once

#include <functional>

// How the main window's handlers report a run-time error they do not handle themselves.
namespace korvex {

class KorvexForm;

// Runs the body of one of the window's handlers. A run-time error it leaves discards every
// open channel, puts the block, its caret, the figures and the load record back as they
// were at the start, shows the message (and the error's note, if any) in a box titled
// "Korvex" and sets stat to "READY"; nothing else is caught.
void run_window_handler(KorvexForm& window, const std::function<void()>& body);

}  // namespace korvex
