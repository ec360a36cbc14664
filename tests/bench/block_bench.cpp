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
#include "tests/bench/scratch_file.h"

namespace {

using korvex_bench::ScratchFile;

// Open File's part after the dialog: open on channel 1, the 1000 bytes from position 1 into
// text1, close.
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
    const std::int64_t count = korvex::read_block(files, 1, *window.text1, 1, 1000);
    files.close(1);
    benchmark::DoNotOptimize(count);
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
  korvex::command_line_load(app, korvex::command_tail_of(file.dos_name()));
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
