#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "forms/dos_path.h"
#include "tests/support/dos_name.h"

namespace {

constexpr int kFileCount = 10000;

// A directory of many small files under the temporary directory, removed afterwards.
class ManyFiles {
 public:
  explicit ManyFiles(int count) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/korvex-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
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

void BM_ReadDirectoryOf10000Files(benchmark::State& state) {
  const ManyFiles files(kFileCount);
  const forms::DosFileSystem dos(forms::real_host_fs());
  const std::string directory = korvex_test::dos_path_of(files.path());
  for (auto _ : state) {
    const auto entries = dos.read_directory(directory);
    if (entries.size() != kFileCount) state.SkipWithError("wrong entry count");
    benchmark::DoNotOptimize(entries.data());
  }
  state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(BM_ReadDirectoryOf10000Files)->Unit(benchmark::kMillisecond);

}  // namespace
