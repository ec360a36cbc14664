#pragma once

#include <string>
#include <string_view>

// A fresh directory under the system's temporary directory, removed with everything in it
// when the object goes. Tests make their fixtures here and touch nothing outside it.
namespace korvex_test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view relative) const;  // path() + "/" + relative

  // Writes `bytes` to `relative` (parents must exist) and returns its full path.
  std::string write(std::string_view relative, std::string_view bytes) const;
  std::string make_directory(std::string_view relative) const;

 private:
  std::string path_;
};

// The whole contents of a host file; fails the calling test when it cannot be read.
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

}  // namespace korvex_test
