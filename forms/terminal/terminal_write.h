#pragma once

#include <string_view>

namespace forms {

// Writes all of `bytes` to `fd`, going on after interruptions; a terminal that fails is left
// alone (its end shows as the end of its input).
void write_to_terminal(int fd, std::string_view bytes);

}  // namespace forms
