/*
 * Moves bytes from the input descriptor through the decoder into a queue of events. wait and
 * poll_now fill the queue, from new bytes or from a deadline that has passed, and take empties it
 * one event at a time. A true result does not promise an event: a signal or an unfinished key
 * sequence may leave the queue empty.
 */
#include "forms/terminal/terminal_input.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>

namespace forms {

long long monotonic_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TerminalInput::TerminalInput(int input_fd, KeyDecoder decoder) : input_fd_(input_fd), decoder_(std::move(decoder)) {}

std::optional<Event> TerminalInput::take() {
  if (events_.empty()) return std::nullopt;
  const Event event = events_.front();
  events_.pop_front();
  return event;
}

int TerminalInput::take_refused() { return decoder_.take_refused(); }

bool TerminalInput::wait(int wake_fd) {
  int timeout = -1;  // an idle program sleeps until something happens
  if (const std::optional<long long> due = decoder_.deadline()) {
    // A deadline already past becomes 0, since a negative timeout would make poll sleep without
    // limit. The upper bound keeps the cast within int.
    timeout = static_cast<int>(std::clamp(*due - monotonic_ms(), 0LL, static_cast<long long>(INT_MAX)));
  }
  std::array<pollfd, 2> watched = {pollfd{input_fd_, POLLIN, 0}, pollfd{wake_fd, POLLIN, 0}};
  const int ready = poll(watched.data(), watched.size(), timeout);
  // An interrupting signal is no failure; the caller gets control back and can wait again.
  if (ready < 0) return errno == EINTR || errno == EAGAIN;
  if (ready == 0) {
    for (const Event& event : decoder_.time_passed(monotonic_ms())) events_.push_back(event);
    return true;
  }
  const short input = watched[0].revents;
  // POLLIN is tested before the hang-up flags, so bytes left behind by a closed terminal are still
  // read. When wake_fd alone is ready the result is true, and its byte stays there for the caller.
  if (input & POLLIN) return read_available();
  return (input & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

bool TerminalInput::poll_now() {
  // Overdue deadlines are settled before new bytes are read, so the time that has run out counts
  // before later input reaches the decoder.
  if (const std::optional<long long> due = decoder_.deadline(); due && *due <= monotonic_ms()) {
    for (const Event& event : decoder_.time_passed(monotonic_ms())) events_.push_back(event);
  }
  pollfd watched{input_fd_, POLLIN, 0};
  const int ready = poll(&watched, 1, 0);
  if (ready < 0) return errno == EINTR || errno == EAGAIN;
  if (ready == 0) return true;
  if (watched.revents & POLLIN) return read_available();
  return (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

// Reads no more than is there, so that the read never blocks; readable with nothing to
// read is the end of the input.
bool TerminalInput::read_available() {
  int available = 0;
  if (ioctl(input_fd_, FIONREAD, &available) != 0 || available <= 0) return false;
  std::array<char, 4096> bytes;
  // One call takes at most 4096 bytes; the rest stays in the descriptor and makes the next poll
  // return at once.
  const ssize_t count = read(input_fd_, bytes.data(), std::min(bytes.size(), static_cast<std::size_t>(available)));
  if (count < 0) return errno == EINTR || errno == EAGAIN;
  if (count == 0) return false;
  const std::string_view read_bytes(bytes.data(), static_cast<std::size_t>(count));
  for (const Event& event : decoder_.feed(read_bytes, monotonic_ms())) events_.push_back(event);
  return true;
}

}  // namespace forms
