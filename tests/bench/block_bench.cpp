#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "editor/block_read.h"
#include "editor/handlers.h"
#include "editor/korvex_form.h"
#include "forms/controls/app.h"
#include "forms/terminal/headless_backend.h"
#include "startup/command_line_load.h"
#include "startup/mainline.h"
#include "tests/support/temp_dir.h"

namespace {

// A scratch directory with one file of `size` bytes whose last `tail` bytes are written and
// the rest left as a hole; removed with the directory at the end.
class ScratchFile {
 public:
  ScratchFile(std::int64_t size, std::int64_t tail) : host_path_(directory_.file("BLOCK.BIN")) {
    const int fd = ::open(host_path_.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    const std::string bytes(static_cast<std::size_t>(tail), 'k');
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

// Open File's part after the dialog: open on channel 1, 1000 bytes from position 1 into
// text1 one byte at a time, close.
void BM_OpenFileBlockRead(benchmark::State& state) {
  const ScratchFile file(2500, 2500);
  forms::HeadlessBackend backend;
  forms::App app(backend);
  korvex::register_forms(app);
  auto& window = app.form_as<korvex::KorvexForm>(korvex::kKorvexFormName);
  forms::FileChannels& files = app.files();
  const std::string name = file.dos_name();
  for (auto _ : state) {
    files.open_binary(1, name);
    window.text1->set_text("");
    const korvex::BlockRead block = korvex::read_block(files, 1, *window.text1, 1, 1000);
    files.close(1);
    benchmark::DoNotOptimize(block);
  }
}
BENCHMARK(BM_OpenFileBlockRead)->Unit(benchmark::kMicrosecond);

// The Next handler from the block before the last one of a 64 GiB sparse file: the last
// 1000 bytes, the figures, the inspector and the focus.
void BM_NextAtTheEndOf64GiBSparseFile(benchmark::State& state) {
  constexpr std::int64_t kSize = std::int64_t{64} << 30;
  const ScratchFile file(kSize, 2000);
  forms::HeadlessBackend backend;
  forms::App app(backend);
  korvex::register_forms(app);
  korvex::command_line_load(app, file.dos_name());
  auto& window = app.form_as<korvex::KorvexForm>(korvex::kKorvexFormName);
  window.set_visible(true);
  for (auto _ : state) {
    window.end_byte->set_caption(" 68719475736");
    korvex::next_bt_click(window);
  }
  if (window.end_byte->caption() != " 68719476736" || window.text1->text() != std::string(1000, 'k')) {
    state.SkipWithError("Next did not load the last block");
  }
}
BENCHMARK(BM_NextAtTheEndOf64GiBSparseFile)->Unit(benchmark::kMicrosecond);

}  // namespace
