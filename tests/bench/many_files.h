#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace korvex_bench {

// A directory under the temporary directory holding `count` empty files (one name in three
// "*.txt", the rest "*.Bin") and one empty subdirectory "empty"; removed afterwards.
class ManyFiles {
 public:
  explicit ManyFiles(int count) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/korvex-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::create_directory(path_ + "/empty");
    for (int i = 0; i < count; ++i) {
      const std::string name = path_ + "/file" + std::to_string(i) + (i % 3 == 0 ? ".txt" : ".Bin");
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) throw std::runtime_error("cannot create " + name);
      ::close(fd);
    }
  }
  ~ManyFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ManyFiles(const ManyFiles&) = delete;
  ManyFiles& operator=(const ManyFiles&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace korvex_bench
