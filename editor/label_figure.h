#pragma once

#include "forms/controls/label.h"
#include "forms/core/text.h"

namespace korvex {

// The number a label shows (start_byte, end_byte, file_size, byte_in_mem), read from its
// caption as any text is read into a number: 0 when the caption is blank.
inline double figure(const forms::Label& label) { return forms::text_to_number(label.caption()); }

}  // namespace korvex
