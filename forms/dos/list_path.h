#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "forms/dos/dos_fs.h"

// How a directory or file list takes a text assigned to its Path.
namespace forms {

// The canonical path of the existing directory that `text` names, resolved against
// `current`; nullopt when it names none. The text is normalised first, except when it
// already is the canonical path of an existing directory, so that a path a list hands out
// (a host name with blanks or brackets, or longer than 128 characters) is taken back as it
// is. Raises what resolving raises for an unavailable drive (68).
std::optional<std::string> list_directory(const DosFileSystem& dos, std::string_view current, std::string_view text);

// As list_directory, raising 76 "Path not found" when the text names no existing directory.
std::string require_list_directory(const DosFileSystem& dos, std::string_view current, std::string_view text);

}  // namespace forms
