#include <benchmark/benchmark.h>

#include <string>

#include "forms/controls/app.h"
#include "forms/controls/file_list.h"
#include "forms/controls/form.h"
#include "forms/terminal/headless_backend.h"
#include "tests/bench/many_files.h"

namespace {

constexpr int kFileCount = 10000;

using korvex_bench::ManyFiles;

// Moving a file list onto a directory of 10,000 files and drawing it: the read, the
// filtering and sorting, and one paint of the screen.
void BM_FileListReadsAndPaints10000Files(benchmark::State& state) {
  const ManyFiles fixture(kFileCount);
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
