// What marking the changed bytes of the block costs per key: the diff of the block with the
// block as read, on a full block of 1000 random bytes.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "forms/core/byte_diff.h"

namespace {

std::string random_block(unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(1000, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

void run(benchmark::State& state, const std::string& as_read, const std::string& now) {
  for (auto _ : state) benchmark::DoNotOptimize(forms::changed_bytes(as_read, now));
}

// One byte typed into the middle of the block.
void BM_MarksOneByteInserted(benchmark::State& state) {
  const std::string as_read = random_block(1);
  std::string now = as_read;
  now.insert(500, 1, 'K');
  run(state, as_read, now);
}
BENCHMARK(BM_MarksOneByteInserted);

// A byte typed near each end: the whole block lies between the two differences.
void BM_MarksTwoEditsAtTheEnds(benchmark::State& state) {
  const std::string as_read = random_block(2);
  std::string now = as_read;
  now.insert(10, 1, 'K');
  now[990] = 'X';
  run(state, as_read, now);
}
BENCHMARK(BM_MarksTwoEditsAtTheEnds);

// The first n bytes typed over in overwrite mode, the way a hex editor is mostly used.
void BM_MarksBytesOverwritten(benchmark::State& state) {
  const std::string as_read = random_block(3);
  std::string now = as_read;
  const std::string other = random_block(4);
  for (int i = 0; i < state.range(0); ++i) now[static_cast<std::size_t>(i)] = other[static_cast<std::size_t>(i)];
  run(state, as_read, now);
}
BENCHMARK(BM_MarksBytesOverwritten)->Arg(8)->Arg(31)->Arg(33)->Arg(500);

// Every byte different, typed over or with one byte fewer: the dearest cases.
void BM_MarksWholeBlockDifferent(benchmark::State& state) { run(state, random_block(5), random_block(6)); }
BENCHMARK(BM_MarksWholeBlockDifferent);

void BM_MarksWholeBlockDifferentAndShorter(benchmark::State& state) {
  run(state, random_block(5), random_block(6).substr(1));
}
BENCHMARK(BM_MarksWholeBlockDifferentAndShorter);

}  // namespace
