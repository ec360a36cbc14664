#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/support/temp_dir.h"

namespace korvex_bench {

// A scratch directory with one file of `size` bytes whose last `tail` bytes are written (the
// pattern `tail_bytes` over and over) and the rest left as a hole; removed with the directory
// at the end.
class ScratchFile {
 public:
  ScratchFile(std::int64_t size, std::int64_t tail, std::string_view tail_bytes = "k")
      : host_path_(directory_.file("BLOCK.BIN")) {
    const int fd = ::open(host_path_.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    std::string bytes;
    while (bytes.size() < static_cast<std::size_t>(tail)) bytes += tail_bytes;
    bytes.resize(static_cast<std::size_t>(tail));
    const bool made = fd >= 0 && ::ftruncate(fd, size) == 0 &&
                      ::pwrite(fd, bytes.data(), bytes.size(), size - tail) == static_cast<ssize_t>(bytes.size());
    if (fd >= 0) ::close(fd);
    if (!made) throw std::runtime_error("cannot make " + host_path_);
  }

  // The DOS name: drive C: is the host root, and host names match without regard to case.
  std::string dos_name() const {
    std::string dos = "C:" + host_path_;
    for (char& c : dos) c = c == '/' ? '\\' : c;
    return dos;
  }

 private:
  korvex_test::TempDir directory_{"korvex-bench"};
  std::string host_path_;
};

}  // namespace korvex_bench
