#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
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

// A name given in upper case, as on the command line, matches no host name exactly: the
// directory is searched for the entry that shows it.
void BM_HostPathOfAFileAmong10000Files(benchmark::State& state) {
  const ManyFiles files(kFileCount);
  const forms::DosFileSystem dos(forms::real_host_fs());
  const std::string name = korvex_test::dos_path_of(files.path()) + "\\FILE5000.BIN";
  const std::string expected = files.path() + "/file5000.Bin";
  for (auto _ : state) {
    const std::string host_path = dos.host_path_for_file(name);
    if (host_path != expected) state.SkipWithError("wrong host path");
    benchmark::DoNotOptimize(host_path.data());
  }
}
BENCHMARK(BM_HostPathOfAFileAmong10000Files)->Unit(benchmark::kMicrosecond);

// The working directory's DOS path needs the shown name of each directory on the way, here
// one among 10000 files; a new file system finds it afresh, as a program does at start-up.
void BM_WorkingDirectoryAmong10000Files(benchmark::State& state) {
  const ManyFiles files(kFileCount);
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(files.path() + "/empty");
  const std::string expected = korvex_test::dos_path_of(files.path()) + "\\EMPTY";
  for (auto _ : state) {
    const forms::DosFileSystem dos(forms::real_host_fs());
    const std::string current = dos.current_directory('C');
    if (current != expected) state.SkipWithError("wrong working directory");
    benchmark::DoNotOptimize(current.data());
  }
  std::filesystem::current_path(saved);
}
BENCHMARK(BM_WorkingDirectoryAmong10000Files)->Unit(benchmark::kMicrosecond);

}  // namespace
