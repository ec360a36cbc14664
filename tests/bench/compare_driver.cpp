// Runs the compare walk of F7 once from the start of two files and prints the seconds it
// took, the 1-based position of the first difference (0 when none) and the memory of the
// process in KiB: resident before the walk, resident after it and its peak:
// `korvex_compare_driver FILE OTHER`. The compare benchmark script times it beside cmp.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "editor/file_compare.h"
#include "forms/core/errors.h"
#include "forms/dos/channels.h"
#include "forms/dos/dos_fs.h"

namespace {

long status_kib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE OTHER\n", argv[0]);
    return 2;
  }
  forms::HostFs& host = forms::real_host_fs();
  forms::DosFileSystem dos(host);
  forms::FileChannels files(dos, host);
  const long resident_before = status_kib("VmRSS");
  const auto started = std::chrono::steady_clock::now();
  try {
    const korvex::FoundDifference found = korvex::difference_between(
        files, host, {files.resolve(argv[1]), true, {}}, files.resolve(argv[2]), 0, true,
        [](std::int64_t, std::int64_t) { return true; });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    const bool any = found.outcome == korvex::DifferenceResult::Outcome::kFound;
    std::printf("%.6f %lld %ld %ld %ld\n", took.count(), static_cast<long long>(any ? found.position : 0),
                resident_before, status_kib("VmRSS"), status_kib("VmHWM"));
  } catch (const forms::RuntimeError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
