#pragma once

#include <cstdint>
#include <string>

#include "forms/controls/app.h"

// The common-dialog procedures: the File Open and File Save dialogs on the form frmCmnDlg.
namespace korvex {

// Shows the File panel as an Open dialog. On a choice: fileName = the file-name box's text,
// directory = the file list's path, cancelled = 0. Otherwise cancelled = -1 and fileName and
// directory keep their values.
void FileOpen(forms::App& app, std::string& fileName, std::string& directory, const std::string& pattern,
              const std::string& title, std::int16_t foreColor, std::int16_t backColor, std::int16_t reserved,
              std::int16_t& cancelled);

// The same as a Save dialog: a name that does not exist yet is accepted, and a trailing
// backslash is removed from the caller's directory on entry.
void FileSave(forms::App& app, std::string& fileName, std::string& directory, const std::string& pattern,
              const std::string& title, std::int16_t foreColor, std::int16_t backColor, std::int16_t reserved,
              std::int16_t& cancelled);

}  // namespace korvex
