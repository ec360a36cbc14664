/*
 * Supplies the behaviour controls share: focus and repaint requests passed on to the form and its
 * app, event handlers run behind an error barrier, and the blank face with its border. A control
 * outside a form can be set up, but it cannot take the focus and its repaint marks are dropped.
 */
#include "forms/controls/control.h"

#include <new>

#include "forms/core/errors.h"
#include "forms/controls/app.h"
#include "forms/controls/form.h"

namespace forms {

Control::Control(std::string name) : name_(std::move(name)) {}

Control::~Control() = default;

void Control::mark_dirty() const {
  if (form_ != nullptr) form_->app().mark_dirty(*this);
}

Rect Control::interior() const {
  const int border = border_style_ == kNoBorder ? 0 : 1;
  return Rect{0, 0, height_, width_}.inset(border);
}

bool Control::shown_and_enabled() const {
  // One hidden or disabled container is enough to rule out everything inside it.
  for (const Control* c = this; c != nullptr; c = c->container_) {
    if (!c->visible_ || !c->enabled_) return false;
  }
  return true;
}

void Control::set_focus() {
  if (form_ == nullptr) raise_error(kIllegalFunctionCall);
  form_->set_focus(*this);
}

char Control::access_key() const { return parse_access_caption(caption_).key(); }

bool Control::has_focus() const { return form_ != nullptr && form_->focused() == this; }

void Control::raise(const Handler& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (const RuntimeError& error) {
    // The changed type keeps the error number but marks the error as having left its handler;
    // running out of memory is reported the same way.
    throw UntrappedError(error.number());
  } catch (const std::bad_alloc&) {
    throw UntrappedError(kOutOfMemory);
  }
}

void Control::raise(const KeyHandler& handler, int key_code, int shift) {
  if (!handler) return;
  // Wrapped so that key handlers get the same error conversion; capturing by reference works
  // because the call finishes before this returns.
  raise([&handler, key_code, shift] { handler(key_code, shift); });
}

int aligned_column(Alignment alignment, int length, int width) {
  // A text that fills or exceeds the width starts at 0, which keeps the column from going
  // negative.
  if (length >= width) return 0;
  switch (alignment) {
    case Alignment::kLeft: return 0;
    case Alignment::kRight: return width - length;
    // An odd spare cell goes to the right: length 5 in width 10 starts at column 2.
    case Alignment::kCentre: return (width - length) / 2;
  }
  return 0;
}

bool Control::handle_key(const Event&) { return false; }

bool Control::handle_mouse(const Event&, int, int) { return false; }

void Control::paint_face(Painter& painter) const {
  const auto fore = static_cast<std::uint8_t>(fore_colour_);
  const auto back = static_cast<std::uint8_t>(back_colour_);
  // Filled first, since the fill covers the border cells as well.
  painter.fill({0, 0, height_, width_}, ' ', fore, back);
  painter.frame({0, 0, height_, width_}, static_cast<BorderStyle>(border_style_), fore, back);
}

std::uint8_t Control::highlight_colour(int back_colour) {
  // Bright white stands out on the dark and mid backgrounds; on light grey and white it
  // would vanish, so red marks the key there.
  return (back_colour == kLightGrey || back_colour == kWhite) ? kRed : kWhite;
}

}  // namespace forms
