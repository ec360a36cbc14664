/*
 * Runs a file dialog and joins the directory and name it gives into one full name.
 */
#include "editor/full_file_name.h"

#include <cstdint>

#include "forms/core/screen.h"
#include "forms/dos/dos_path.h"

namespace korvex {

std::string full_file_name(std::string_view directory, std::string_view file_name) {
  return forms::child_path(directory, file_name);
}

std::optional<std::string> ask_for_full_name(forms::App& app, FileDialog dialog, const std::string& title) {
  std::string file_name;
  std::string directory;
  std::int16_t cancelled = 0;
  constexpr std::int16_t kFore = forms::kBlack;
  constexpr std::int16_t kBack = forms::kLightGrey;
  constexpr std::int16_t kReserved = 0;
  // The dialog answers through file_name, directory and cancelled; directory has to start empty,
  // or a leftover value would pass for a choice.
  dialog(app, file_name, directory, "", title, kFore, kBack, kReserved, cancelled);
  if (directory.empty()) return std::nullopt;
  return full_file_name(directory, file_name);
}

}  // namespace korvex
