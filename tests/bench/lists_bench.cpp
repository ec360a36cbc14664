#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "forms/app.h"
#include "forms/file_list.h"
#include "forms/form.h"
#include "forms/headless_backend.h"

namespace {

constexpr int kFileCount = 10000;

// A temporary directory holding `count` empty files and one empty subdirectory, removed
// afterwards.
class Fixture {
 public:
  explicit Fixture(int count) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/korvex-lists-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::create_directory(path_ + "/empty");
    for (int i = 0; i < count; ++i) {
      const std::string name = path_ + "/entry" + std::to_string(i) + (i % 2 == 0 ? ".dat" : ".Log");
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) throw std::runtime_error("cannot create " + name);
      ::close(fd);
    }
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Moving a file list onto a directory of 10,000 files and drawing it: the read, the
// filtering and sorting, and one paint of the screen.
void BM_FileListReadsAndPaints10000Files(benchmark::State& state) {
  const Fixture fixture(kFileCount);
  forms::HeadlessBackend backend;
  forms::App app(backend);
  forms::Form form(app, "frmBench");
  form.move(0, 0, 80, 25);
  forms::FileList& list = form.add<forms::FileList>(form, "filBench");
  list.set_top(5);
  list.set_left(1);
  list.set_height(11);
  list.set_width(16);
  forms::Screen screen;
  for (auto _ : state) {
    state.PauseTiming();
    list.set_path(fixture.path() + "/empty");
    state.ResumeTiming();
    list.set_path(fixture.path());
    form.paint_all(screen);
    benchmark::DoNotOptimize(screen.at(5, 1));
  }
  if (list.list_count() != kFileCount) state.SkipWithError("wrong entry count");
  state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(BM_FileListReadsAndPaints10000Files)->Unit(benchmark::kMillisecond);

}  // namespace
