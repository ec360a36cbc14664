#include "editor/full_file_name.h"

namespace korvex {

std::string full_file_name(std::string_view directory, std::string_view file_name) {
  std::string full(directory);
  if (full.empty() || full.back() != '\\') full += '\\';
  return full.append(file_name);
}

}  // namespace korvex
