#pragma once

#include <optional>

#include "editor/caret_values.h"
#include "forms/controls/app.h"

// The values box (F4): what the bytes at the caret read as, with buttons that take the
// 32- or 64-bit value in either byte order as a position to go to.
namespace korvex {

// A value the box can go to: its row and its byte order.
struct ValueToGoTo {
  ValueKind kind;  // kU32 or kU64
  bool little_endian;
};

// Shows `values` until Close or Esc (nullopt) or one of the Go To buttons closes it.
std::optional<ValueToGoTo> show_values(forms::App& app, const CaretValues& values);

}  // namespace korvex
