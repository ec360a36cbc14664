#pragma once

#include "forms/controls/control.h"
#include "forms/dos/dos_fs.h"

// The drive, directory and file lists read the DOS file system of the application whose
// form holds them.
namespace forms {

// The DOS file system of the application holding `list`; error 5 while no form holds it.
DosFileSystem& dos_of(const Control& list);

}  // namespace forms
