#include "tests/support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvex_test {
namespace {

constexpr uid_t kNobody = 65534;

int run_guarded(const std::function<int()>& step) {
  try {
    return step();
  } catch (...) {
    return 101;
  }
}

}  // namespace

int run_unprivileged(const std::function<int()>& step) {
  if (::geteuid() != 0) return run_guarded(step);
  const pid_t child = ::fork();
  if (child < 0) return 100;
  if (child == 0) {
    const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
    // _exit: the child must not run the parent's atexit handlers or flush its buffers.
    ::_exit(dropped ? run_guarded(step) : 100);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 100;
  return WEXITSTATUS(status);
}

}  // namespace korvex_test
