#pragma once

#include <cctype>
#include <string>

// The DOS path on drive C: of a fixture's host path; fixtures under the temporary directory
// have plain ASCII names, so upper case and backslashes are all it takes.
namespace korvex_test {

inline std::string dos_path_of(const std::string& host_path) {
  std::string dos = "C:";
  for (const char c : host_path) {
    dos.push_back(c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return dos;
}

}  // namespace korvex_test
