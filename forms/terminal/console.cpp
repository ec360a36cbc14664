#include "forms/terminal/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "forms/core/cp850.h"
#include "forms/core/text.h"

namespace forms {
namespace {

// The UTF-8 bytes kept of a line: room for kMaxLineLength characters of up to 4 bytes each.
constexpr std::size_t kMaxLineBytes = 4 * Console::kMaxLineLength;
// Input that never ends its line (a device such as /dev/zero) ends it here, as Enter would.
constexpr std::size_t kMaxReadBytes = 64 * 1024;

// One byte, or nothing at end of input or on a failure, which both end the line.
bool read_byte(int fd, char& byte) {
  for (;;) {
    const ssize_t count = read(fd, &byte, 1);
    if (count == 1) return true;
    if (count < 0 && errno == EINTR) continue;
    return false;
  }
}

// Console output is best effort: a closed or failing output leaves nothing to report to.
void write_to(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
    else if (written < 0 && errno == EINTR) continue;
    else return;
  }
}

void append_escaped(std::string& out, std::uint8_t byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out.push_back(kDigits[byte >> 4]);
  out.push_back(kDigits[byte & 0x0F]);
}

// The length of the UTF-8 character of printable text at the start of `text`; 0 when the
// bytes are no such character (broken, unfinished, or a C1 control).
std::size_t printable_utf8_length(std::string_view text) {
  const Utf8Character character = decode_utf8(text);
  if (character.code_point >= 0x80 && character.code_point < 0xA0) return 0;
  return character.length;
}

}  // namespace

std::string visible_text(std::string_view host_text) {
  std::string shown;
  while (!host_text.empty()) {
    const auto byte = static_cast<std::uint8_t>(host_text[0]);
    std::size_t length = 1;
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte < 0x20 || byte == 0x7F) {
      append_escaped(shown, byte);
    } else if (byte < 0x80) {
      shown.push_back(host_text[0]);
    } else if ((length = printable_utf8_length(host_text)) > 0) {
      shown.append(host_text.substr(0, length));
    } else {
      length = 1;
      append_escaped(shown, byte);
    }
    host_text.remove_prefix(length);
  }
  return shown;
}

Console::Console(int input_fd, int output_fd) : input_fd_(input_fd), output_fd_(output_fd) {}

Console::~Console() { end(); }

void Console::clear() {
  if (isatty(output_fd_)) {
    if (screen_ != nullptr) {
      flush();
      screen_->enter();
    }
    write_all("\033[H\033[2J");
  }
  flush();
}

void Console::end() {
  if (screen_ != nullptr) screen_->leave();
  flush();
}

void Console::print_line(std::string_view text) {
  held_ += utf8_from_cp850(text);
  held_ += '\n';
}

void Console::flush() {
  write_to(output_fd_, held_);
  held_.clear();
}

void Console::print_error(std::string_view host_text) {
  flush();
  write_to(STDERR_FILENO, visible_text(host_text) + "\n");
}

std::string Console::line_input(std::string_view prompt) {
  write_all(utf8_from_cp850(prompt));
  flush();
  std::string utf8;
  char byte = 0;
  for (std::size_t read = 0; read < kMaxReadBytes && read_byte(input_fd_, byte) && byte != '\n'; ++read) {
    if (utf8.size() < kMaxLineBytes) utf8.push_back(byte);
  }
  if (!utf8.empty() && utf8.back() == '\r') utf8.pop_back();
  std::string line = cp850_from_utf8(utf8);
  if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
  return line;
}

void Console::write_all(std::string_view bytes) { held_ += bytes; }

}  // namespace forms
