#pragma once

#include <functional>

// Permission checks cannot be seen as root, who may read and write anything. This runs a
// step as the user "nobody" (uid and gid 65534) in a child process when we are root, and
// in this process otherwise; the fixture's directories must let that user in.
namespace korvex_test {

// The step's result (0 to 99), 100 when the child could not drop its privileges, 101 when
// the step threw.
int run_unprivileged(const std::function<int()>& step);

}  // namespace korvex_test
