#include "forms/controls/command_button.h"

#include <algorithm>

#include "forms/controls/form.h"
#include "forms/core/errors.h"

namespace forms {

namespace {

// The column of a caption's first cell: centred; where it cannot stand exactly in the middle,
// half a cell right on a button of odd width and half a cell left for a caption of odd
// length, which gives "[ Open File  ]" in 14 cells and "[    Save   ]" in 13.
int caption_column(int width, int length) { return (width + 1) / 2 - (length + 1) / 2; }

}  // namespace

CommandButton::CommandButton(std::string name) : Control(std::move(name)) {}

bool CommandButton::is_default() const { return form() != nullptr && form()->is_default_button(*this); }

void CommandButton::set_default(bool on) {
  if (form() == nullptr) raise_error(kIllegalFunctionCall);
  if (on) {
    form()->set_default_button(this);
  } else if (is_default()) {
    form()->set_default_button(nullptr);
  }
}

bool CommandButton::is_cancel() const { return form() != nullptr && form()->is_cancel_button(*this); }

void CommandButton::set_cancel(bool on) {
  if (form() == nullptr) raise_error(kIllegalFunctionCall);
  if (on) {
    form()->set_cancel_button(this);
  } else if (is_cancel()) {
    form()->set_cancel_button(nullptr);
  }
}

bool CommandButton::press_access_key() {
  set_focus();
  raise(on_click);
  return true;
}

void CommandButton::paint(Painter& painter) const {
  const auto back = static_cast<std::uint8_t>(back_colour());
  const std::uint8_t fore = kBlack;
  const std::uint8_t mark = highlight_colour(back_colour());
  painter.fill({0, 0, height(), width()}, ' ', fore, back);

  // Two rows: the face in the first row between brackets. Three or more: a frame with the
  // caption in its middle row, doubled for the default button.
  int caption_row = 0;
  int inner_left = 1;
  int inner_width = width() - 2;
  if (height() >= 3) {
    caption_row = height() / 2;
    const bool marked = is_default() && form() != nullptr &&
                        dynamic_cast<const CommandButton*>(form()->focused()) == nullptr;
    painter.frame({0, 0, height(), width()}, (marked || has_focus()) ? kDoubleBorder : kSingleBorder, fore, back);
  } else {
    painter.put(0, 0, has_focus() ? 0x10 : '[', has_focus() ? mark : fore, back);
    painter.put(0, width() - 1, has_focus() ? 0x11 : ']', has_focus() ? mark : fore, back);
  }
  const AccessCaption parsed = parse_access_caption(caption());
  const int column = std::max(inner_left, caption_column(width(), static_cast<int>(parsed.shown.size())));
  Painter face = painter.child({caption_row, inner_left, 1, inner_width});
  face.caption(0, column - inner_left, caption(), has_focus() ? mark : fore, back, mark);
}

bool CommandButton::handle_key(const Event& event) {
  const bool space = event.key == Key::kCharacter && event.byte == ' ' && event.modifiers == 0;
  if (!space && event.key != Key::kEnter) return false;
  raise(on_click);
  return true;
}

bool CommandButton::handle_mouse(const Event& event, int, int) {
  if (event.mouse != MouseAction::kClick && event.mouse != MouseAction::kDoubleClick) return false;
  raise(on_click);
  return true;
}

}  // namespace forms
