#pragma once

#include "forms/dos/file_place.h"

// A run started with --read-only: the files it loads are opened for reading alone, and the
// file the window shows is never written.
namespace korvex {

class KorvexForm;

// Opens the file at `place` on `channel` for a load or another read: in a read-only run for
// reading alone (no open for writing, nothing created; a missing file raises 53), otherwise
// as the loads always open (read-only first, a missing file created empty).
void open_for_reading(KorvexForm& window, int channel, const forms::FilePlace& place);

// In a read-only run with a file loaded, says "FILE is open read-only: nothing was written."
// in a message box (FILE as hold_filename shows it) and returns true; otherwise false.
bool refused_as_read_only(KorvexForm& window);

}  // namespace korvex
