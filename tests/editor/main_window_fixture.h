#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "dialogs/cmndlg.h"
#include "editor/korvex_form.h"
#include "forms/controls/app.h"
#include "forms/terminal/headless_backend.h"
#include "startup/mainline.h"
#include "tests/support/fault_fs.h"
#include "tests/support/message_in_front.h"

// The main window in a headless app whose file system passes through a FaultFs. Tests
// script keys and checks with `backend`, then run_script() shows the window modally until
// the script has run.
namespace korvex_test {

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : app(backend, faults) {
    korvex::register_forms(app);
    window = &app.form_as<korvex::KorvexForm>(korvex::kKorvexFormName);
  }

  // Shows the window until the scripted steps are done, then hides it; the window stays
  // loaded so that its controls can still be checked.
  void run_script() {
    backend.then([this] { window->hide(); }).key(forms::Key::kF12);
    window->show(1);
  }

  // The first message box on top of the window: its title and its text.
  using Message = ShownMessage;
  Message shown_message() const { return message_in_front(app).value_or(Message{}); }

  forms::HeadlessBackend backend;
  FaultFs faults{forms::real_host_fs()};
  forms::App app;
  korvex::KorvexForm* window = nullptr;
};

// `count` bytes from 1-based `position` of a host file, read by plain means.
inline std::string bytes_at(const std::string& path, std::int64_t position, std::int64_t count) {
  std::string bytes(static_cast<std::size_t>(count), '\0');
  const int fd = ::open(path.c_str(), O_RDONLY);
  EXPECT_GE(fd, 0) << path;
  const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(position - 1));
  ::close(fd);
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return bytes;
}

// Bytes whose value tells their position apart from that of their neighbours and of the
// blocks around them.
inline std::string numbered_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 7 + i / 1000 + 1) % 256);
  return bytes;
}

}  // namespace korvex_test
