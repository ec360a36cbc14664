#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "forms/terminal/key_decoder.h"

// Input: one byte that sets where the reads are cut, then the bytes a terminal sends.
// Whatever the bytes, and wherever the reads are cut, the decoder gives the same events as
// for one read of them all; once enough time has passed, nothing is left waiting but the
// end of the Alt prefix.
namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::vector<forms::Event> in_one_read(std::string_view bytes) {
  forms::KeyDecoder decoder({{"\x1B[7$", forms::Key::kHome, forms::kShift}});
  return decoder.feed(bytes, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t step = 1 + data[0] % 7;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  forms::KeyDecoder decoder({{"\x1B[7$", forms::Key::kHome, forms::kShift}});
  std::vector<forms::Event> events;
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    for (const forms::Event& event : decoder.feed(bytes.substr(at, step), 0)) events.push_back(event);
  }
  require(events == in_one_read(bytes));

  const long long later = 10 * forms::KeyDecoder::kAltPrefixMs;
  decoder.time_passed(forms::KeyDecoder::kEscapeDelayMs);
  const std::optional<long long> due = decoder.deadline();
  require(!due || *due <= forms::KeyDecoder::kEscapeDelayMs + forms::KeyDecoder::kAltPrefixMs);
  decoder.time_passed(later);
  require(decoder.deadline() == std::nullopt);
  return 0;
}
