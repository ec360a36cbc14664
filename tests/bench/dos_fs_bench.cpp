#include <benchmark/benchmark.h>

#include <string>

#include "forms/dos/dos_fs.h"
#include "tests/bench/many_files.h"
#include "tests/support/dos_name.h"

namespace {

constexpr int kFileCount = 10000;

using korvex_bench::ManyFiles;

void BM_ReadDirectoryOf10000Files(benchmark::State& state) {
  const ManyFiles files(kFileCount);
  const forms::DosFileSystem dos(forms::real_host_fs());
  const std::string directory = korvex_test::dos_path_of(files.path());
  for (auto _ : state) {
    const auto entries = dos.read_directory(directory);
    if (entries.size() != kFileCount + 1) state.SkipWithError("wrong entry count");  // and "empty"
    benchmark::DoNotOptimize(entries.data());
  }
  state.SetItemsProcessed(state.iterations() * kFileCount);
}
BENCHMARK(BM_ReadDirectoryOf10000Files)->Unit(benchmark::kMillisecond);

}  // namespace
