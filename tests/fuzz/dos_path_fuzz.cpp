/*
 * Feeds arbitrary bytes to the DOS path functions and aborts when a result breaks one of their
 * rules, which the fuzzer reports along with the input. The text is resolved twice against the
 * same current path, once after normalise_list_text and once as it came. A RuntimeError is an
 * accepted answer; any other exception escapes and ends the run.
 */
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "forms/core/cp850.h"
#include "forms/dos/dos_path.h"
#include "forms/core/errors.h"

// Input: a current path, a line feed, then the text assigned to a list. Whatever the bytes,
// resolving either raises a run-time error or gives a canonical absolute path on C:.
namespace {

// Unlike assert, this still checks in a build with NDEBUG defined.
void require(bool condition) {
  if (!condition) std::abort();
}

// Drive C has a fixed directory, so a result depends on the input alone; any other drive raises an
// error that check_resolution accepts.
std::string drive_directory(char drive) {
  if (drive != 'C') forms::raise_error(forms::kDeviceUnavailable);
  return "C:\\WORK";
}

// Makes any bytes a valid current path: its components in upper case, with no empty, "."
// or ".." ones.
std::string valid_current(std::string_view bytes) {
  std::string path = "C:\\";
  std::string component;
  const auto flush = [&] {
    if (!component.empty() && component != "." && component != "..") {
      // The root already ends in a backslash, so only later components need one before them. The
      // bytes a/../b give C:\A\B: ".." is dropped and does not climb.
      if (path.size() > 3) path.push_back('\\');
      path += component;
    }
    component.clear();
  };
  for (const char c : bytes) {
    if (c == '\\' || c == '/') {
      flush();
    } else {
      component.push_back(static_cast<char>(forms::upper_case_byte(static_cast<std::uint8_t>(c))));
    }
  }
  // The last component has no separator after it and would be lost without this call.
  flush();
  return path;
}

void check_canonical(const std::string& path) {
  require(path.rfind("C:\\", 0) == 0);
  for (const char c : path) require(!(c >= 'a' && c <= 'z'));
  if (path.size() == 3) return;
  require(path.back() != '\\');
  std::size_t start = 3;
  // For C:\A\B start takes the values 3 and 5, then 7, which is past the size of 6 and ends the
  // loop.
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view component = std::string_view(path).substr(start, end - start);
    require(!component.empty() && component != "." && component != "..");
    start = end + 1;
  }
}

void check_resolution(const std::string& current, std::string_view text) {
  std::string resolved;
  try {
    resolved = forms::resolve_dos_path(current, text, drive_directory);
  } catch (const forms::RuntimeError&) {
    return;
  }
  check_canonical(resolved);
  require(forms::resolve_dos_path(resolved, "", drive_directory) == resolved);
  const forms::SplitPath split = forms::split_dos_path(resolved);
  const bool at_root = split.directory.size() == 3;
  // Only the root directory keeps its closing backslash, so for the others it is put back before
  // the file.
  require(resolved == split.directory + (at_root ? "" : "\\") + split.file);
  // The answer is not checked; the call is there to run the matcher on arbitrary patterns.
  forms::matches_pattern(text, split.file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = input.find('\n');
  const std::string_view current_bytes = line_end == std::string_view::npos ? "" : input.substr(0, line_end);
  const std::string_view text = line_end == std::string_view::npos ? input : input.substr(line_end + 1);
  const std::string current = valid_current(current_bytes);
  // Checks valid_current itself, so that a later failure cannot come from a bad current path.
  check_canonical(current);
  const std::string normalised = forms::normalise_list_text(text);
  require(normalised.size() <= 128);
  check_resolution(current, normalised);
  check_resolution(current, text);
  return 0;
}
