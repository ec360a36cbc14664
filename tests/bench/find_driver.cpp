// Runs Find's search through a file once and prints the seconds it took and where the match
// is: `korvex_find_driver FILE PATTERN [--any-case]`. The find benchmark script times it
// beside grep on the same file.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/file_search.h"
#include "forms/core/errors.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE PATTERN [--any-case]\n", argv[0]);
    return 2;
  }
  const bool any_case = argc > 3 && std::strcmp(argv[3], "--any-case") == 0;
  const korvex::BytePattern pattern{argv[2], !any_case};
  const auto started = std::chrono::steady_clock::now();
  try {
    const korvex::SearchResult result =
        korvex::search_file(forms::real_host_fs(), argv[1], pattern, 1, true, [](std::int64_t, std::int64_t) { return true; });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    const bool found = result.outcome == korvex::SearchResult::Outcome::kFound;
    std::printf("%.6f %lld\n", took.count(), static_cast<long long>(found ? result.position : 0));
  } catch (const forms::RuntimeError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
