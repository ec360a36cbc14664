#pragma once

#include <optional>
#include <string>
#include <string_view>

// A fresh directory under the system's temporary directory, removed with everything in it
// when the object goes. Tests and benchmarks make their fixtures here and touch nothing
// outside it. Needs no test framework: failures throw std::runtime_error.
namespace korvex_test {

class TempDir {
 public:
  // The directory's name starts with `prefix` ("korvex-test-XXXXXX").
  explicit TempDir(std::string_view prefix = "korvex-test");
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

// The one reader of whole host files for the tests, by plain means: the bytes of the file,
// nullopt when there is no such file (a link to nothing counts as none).
std::optional<std::string> file_bytes(const std::string& path);

// The whole contents of a host file that must be there; throws when it cannot be read,
// which fails the calling test.
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

}  // namespace korvex_test
