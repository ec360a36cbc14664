#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.h"

namespace korvex_bench {

// A temporary directory holding `count` empty files (one name in three "*.txt", the rest
// "*.Bin") and one empty subdirectory "empty"; removed afterwards.
class ManyFiles {
 public:
  explicit ManyFiles(int count) {
    dir_.make_directory("empty");
    for (int i = 0; i < count; ++i) {
      const std::string name = dir_.file("file" + std::to_string(i) + (i % 3 == 0 ? ".txt" : ".Bin"));
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) throw std::runtime_error("cannot create " + name);
      ::close(fd);
    }
  }

  const std::string& path() const { return dir_.path(); }

 private:
  korvex_test::TempDir dir_{"korvex-bench"};
};

}  // namespace korvex_bench
