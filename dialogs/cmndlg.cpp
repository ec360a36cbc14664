#include "dialogs/cmndlg.h"

namespace korvex {

void FileOpen(forms::App&, std::string&, std::string&, const std::string&, const std::string&, std::int16_t,
              std::int16_t, std::int16_t, std::int16_t& cancelled) {
  cancelled = -1;
}

void FileSave(forms::App&, std::string&, std::string&, const std::string&, const std::string&, std::int16_t,
              std::int16_t, std::int16_t, std::int16_t& cancelled) {
  cancelled = -1;
}

}  // namespace korvex
