/*
 * Keeps a form's controls in one flat list, with the form itself at index 0, and uses that list
 * for painting, hit testing, tab order and access keys. Nesting lives in each control's container
 * pointer, from which the screen positions are worked out recursively. Input enters through
 * dispatch(): keys pass the preview, the form's own keys, the focused control and then the access
 * keys, while mouse events go to the topmost control under the pointer. Handlers run in the middle
 * of this and may move the focus or hide the form.
 */
#include "forms/controls/form.h"

#include <algorithm>
#include <stdexcept>

#include "forms/controls/app.h"
#include "forms/core/cp850.h"
#include "forms/core/errors.h"

namespace forms {

namespace {

bool same_name(std::string_view a, std::string_view b) {
  // The four-iterator form of std::equal also compares lengths, so a name that is merely a prefix
  // of another does not match.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return ascii_upper(x) == ascii_upper(y);
  });
}

bool is_alt_letter(const Event& event) {
  return event.type == Event::Type::kKey && event.key == Key::kCharacter && (event.modifiers & kAlt) != 0;
}

}  // namespace

Form::Form(App& app, std::string name) : Control(std::move(name)), app_(app) {
  form_ = this;
  // The form is an entry of its own list, which is why the loops below skip `this`; named() does
  // not, so a form can be looked up by its own name.
  list_.push_back(this);
  set_tab_stop(false);
}

Form::~Form() = default;

void Form::adopt(std::unique_ptr<Control> control, Control& container) {
  control->form_ = this;
  control->container_ = &container;
  // Taken before the move below, which leaves `control` null. attached() comes last because by
  // then the control has its form and container and is in the list.
  Control& adopted = *control;
  list_.push_back(control.get());
  owned_.push_back(std::move(control));
  adopted.attached();
}

Control* Form::named(std::string_view name) const {
  for (Control* control : list_) {
    if (same_name(control->name(), name)) return control;
  }
  return nullptr;
}

Control& Form::control(std::string_view name) {
  if (Control* found = named(name)) return *found;
  throw std::out_of_range("form " + this->name() + " has no control named " + std::string(name));
}

const Control& Form::control(std::string_view name) const {
  if (const Control* found = named(name)) return *found;
  throw std::out_of_range("form " + this->name() + " has no control named " + std::string(name));
}

void Form::set_focus(Control& control) {
  if (control.form() != this || !control.focusable()) raise_error(kIllegalFunctionCall);
  if (focused_ == &control) return;
  Control* previous = focused_;
  // The new focus is stored before either control is told, so focused() already gives the new one
  // in both notifications and in the Focus Gained handler.
  focused_ = &control;
  if (previous != nullptr) previous->focus_changed(false);
  control.focus_changed(true);
  raise(control.on_focus_gained);
}

void Form::focus_first() {
  const std::vector<Control*> order = tab_order();
  if (!order.empty()) set_focus(*order.front());
}

std::vector<Control*> Form::tab_order() const {
  std::vector<Control*> order;
  for (Control* control : list_) {
    if (control != this && control->tab_stop() && control->focusable()) order.push_back(control);
  }
  // A stable sort, so controls that share a tab index keep their order in the control list.
  std::stable_sort(order.begin(), order.end(),
                   [](const Control* a, const Control* b) { return a->tab_index() < b->tab_index(); });
  return order;
}

Control* Form::next_in_tab_order(const Control* from, bool forward) const {
  const std::vector<Control*> order = tab_order();
  if (order.empty()) return nullptr;
  const auto at = std::find(order.begin(), order.end(), from);
  if (at == order.end()) {
    // A control outside the tab order (or none): continue from its tab index.
    const int index = from != nullptr ? from->tab_index() : -1;
    // With tab indexes 0, 2 and 5 in the order and `from` at 3, forward gives 5 and backward gives
    // 2. With no `from` the index is -1, so backward finds nothing lower and takes the last
    // control.
    if (forward) {
      for (Control* control : order) {
        if (control->tab_index() > index) return control;
      }
      return order.front();
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      if ((*it)->tab_index() < index) return *it;
    }
    return order.back();
  }
  const auto position = static_cast<std::size_t>(at - order.begin());
  const std::size_t count = order.size();
  // Adding `count` before subtracting keeps the unsigned position from wrapping below zero: from
  // position 0 of 3, backward gives (0 + 3 - 1) % 3 = 2.
  return order[forward ? (position + 1) % count : (position + count - 1) % count];
}

Control* Form::default_button() const {
  // A hidden or disabled button keeps the part and gets it back once it is shown and enabled
  // again; only the answer is null meanwhile.
  return default_button_ != nullptr && default_button_->shown_and_enabled() ? default_button_ : nullptr;
}

Control* Form::cancel_button() const {
  return cancel_button_ != nullptr && cancel_button_->shown_and_enabled() ? cancel_button_ : nullptr;
}

void Form::set_default_button(Control* button) {
  if (button != nullptr && button->form() != this) raise_error(kIllegalFunctionCall);
  default_button_ = button;
}

void Form::set_cancel_button(Control* button) {
  if (button != nullptr && button->form() != this) raise_error(kIllegalFunctionCall);
  cancel_button_ = button;
}

void Form::show(int modal) {
  if (modal != 1) {
    set_visible(true);
    return;
  }
  app_.show_modal(*this);
}

void Form::move(int left, int top) {
  set_left(left);
  set_top(top);
}

void Form::move(int left, int top, int width, int height) {
  move(left, top);
  set_width(width);
  set_height(height);
}

void Form::paint(Painter& painter) const {
  paint_face(painter);
  if (border_style() == kNoBorder) return;
  const auto fore = static_cast<std::uint8_t>(fore_colour());
  const auto back = static_cast<std::uint8_t>(back_colour());
  if (!caption().empty()) {
    const std::string title = " " + caption() + " ";
    const int column = aligned_column(Alignment::kCentre, static_cast<int>(title.size()), width());
    painter.text(0, column, title, fore, back);
  }
  // Drawn after the title, so a title that reaches column 1 does not cover it. dispatch_mouse()
  // tests this same cell.
  if (control_box()) painter.put(0, 1, 0xFE, fore, back);  // the close box
}

void Form::paint_all(Screen& screen) const {
  Painter whole(screen, {0, 0, screen.rows(), screen.columns()});
  Painter painter = whole.child(bounds());
  paint(painter);
  paint_children(*this, painter);
}

void Form::paint_children(const Control& container, Painter& painter) const {
  Painter inside = painter.child(container.interior());
  // List order is drawing order: of two overlapping controls in one container, the later one ends
  // up on top.
  for (Control* control : list_) {
    if (control == this || control->container() != &container || !control->visible()) continue;
    Painter own = inside.child(control->bounds());
    control->paint(own);
    paint_children(*control, own);
  }
}

// Adds up the offsets from the form inwards. With the form at row 2, column 5, an interior
// starting at 1, 1 and a control at 3, 4, the result starts at row 6, column 10.
Rect Form::unclipped_area(const Control& control) const {
  if (&control == this) return bounds();
  const Rect outer = unclipped_area(*control.container());
  const Rect inside = control.container()->interior();
  return {outer.top + inside.top + control.top(), outer.left + inside.left + control.left(), control.height(),
          control.width()};
}

Rect Form::screen_area(const Control& control) const {
  if (&control == this) return bounds();
  const Rect outer = screen_area(*control.container());
  const Rect inside = control.container()->interior();
  // Built from the container's unclipped origin, since a clipped rectangle may start further in
  // and would shift the interior. Intersecting with `outer` as well applies the clipping of all
  // the containers further out.
  const Rect visible_inside{unclipped_area(*control.container()).top + inside.top,
                            unclipped_area(*control.container()).left + inside.left, inside.height, inside.width};
  return unclipped_area(control).intersect(visible_inside).intersect(outer);
}

Control* Form::control_at(int row, int column) const {
  // Walks the list backwards, so later controls win and a control inside a picture box is found
  // before the box added ahead of it. Disabled controls are passed over, and a click on one goes
  // to whatever lies beneath.
  for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
    Control* control = *it;
    if (control == this || !control->shown_and_enabled()) continue;
    if (screen_area(*control).contains(row, column)) return control;
  }
  return nullptr;
}

std::optional<Cursor> Form::focused_cursor() const {
  if (focused_ == nullptr || !focused_->shown_and_enabled()) return std::nullopt;
  std::optional<Cursor> cursor = focused_->cursor();
  if (!cursor) return std::nullopt;
  // The control gives its cursor relative to its own top left cell, even when that cell is clipped
  // away. A cursor that falls in a clipped part is not shown.
  const Rect origin = unclipped_area(*focused_);
  cursor->row += origin.top;
  cursor->column += origin.left;
  if (!screen_area(*focused_).contains(cursor->row, cursor->column)) return std::nullopt;
  return cursor;
}

void Form::dispatch(const Event& event) {
  ++dispatching_;
  // The destructor lowers the count even when a handler throws. A count rather than a flag keeps
  // dispatching() true until the outermost of several nested events is done.
  struct Done {
    int& count;
    ~Done() { --count; }
  } done{dispatching_};
  dispatch_event(event);
}

void Form::dispatch_event(const Event& event) {
  switch (event.type) {
    case Event::Type::kKey:
      dispatch_key(event);
      return;
    case Event::Type::kMouse:
      dispatch_mouse(event);
      return;
    case Event::Type::kEscapeTimeout:
      escape_prefix_ = false;  // Esc then a letter stands for Alt+letter only for a moment
      return;
    case Event::Type::kPasteRefused:
      app_.message_box(
          "Nothing was pasted: the text holds bytes that are not UTF-8, or characters that code page 850 lacks.", 0,
          caption());
      return;
    case Event::Type::kResize:
    case Event::Type::kQuit:
      return;
  }
}

void Form::dispatch_key(const Event& event) {
  // Remembered before routing, because the key may move the focus. After a Tab that does so,
  // neither the old nor the new control gets a Key Release from here.
  Control* const receiver = focused_;
  if (route_key(event)) return;
  // Every key released while a control has the focus raises its Key Release, also when
  // neither the control nor the form used the key; a control that used it raised it already.
  if (receiver != nullptr && receiver == focused_ && loaded_ && visible() && receiver->focusable()) {
    raise(receiver->on_key_release, event.key_code(), shift_state(event));
  }
}

bool Form::route_key(const Event& event) {
  // Whatever key follows Esc ends the prefix. Esc and then "f" is tried as Alt+F on the preview
  // and the access keys; the plain letter never reaches the focused control, even if no access key
  // matches.
  if (escape_prefix_) {
    escape_prefix_ = false;
    if (event.key == Key::kCharacter && event.modifiers == 0) {
      Event alt = event;
      alt.byte = static_cast<std::uint8_t>(ascii_upper(static_cast<char>(event.byte)));
      alt.modifiers = kAlt;
      if (key_preview && key_preview(alt)) return true;
      dispatch_access_key(alt);
      return false;
    }
  }
  if (key_preview && key_preview(event)) return true;  // the form's own shortcut, no control's key
  // A key the form used still returns false, so the focused control gets its Key Release from
  // dispatch_key() if it kept the focus.
  if (dispatch_form_key(event)) return false;
  if (focused_ != nullptr && focused_->focusable() && focused_->handle_key(event)) return true;
  // Access keys come last, which lets the focused control use an Alt+letter for itself first.
  dispatch_access_key(event);
  return false;
}

bool Form::dispatch_form_key(const Event& event) {
  if (event.key == Key::kF1 && event.modifiers == 0 && !help_text_.empty()) {
    app_.message_box(help_text_, 0, "Help");
    return true;
  }
  // True with no modifier or with Shift alone, so Tab with Ctrl or Alt is not taken as a focus
  // move.
  const bool shift_only = (event.modifiers & ~kShift) == 0;
  if (event.key == Key::kTab && shift_only) {
    if (Control* next = next_in_tab_order(focused_, (event.modifiers & kShift) == 0)) set_focus(*next);
    return true;
  }
  if (event.key == Key::kEnter && event.modifiers == 0) {
    const bool own_key = focused_ != nullptr && focused_->focusable() && focused_->wants_enter();
    // Returning false hands Enter on to the focused control's handle_key(); the default button is
    // then not pressed.
    if (own_key) return false;
    if (Control* button = default_button()) {
      press(*button);
      return true;
    }
    return false;
  }
  if (event.key == Key::kEscape && event.modifiers == 0) {
    if (focused_ != nullptr && focused_->focusable() && focused_->wants_escape()) return false;
    if (Control* button = cancel_button()) {
      press(*button);
    } else {
      escape_prefix_ = true;  // Esc, then a letter, stands for Alt+letter
    }
    return true;
  }
  return false;
}

bool Form::dispatch_access_key(const Event& event) {
  if (!is_alt_letter(event)) return false;
  const char letter = ascii_upper(static_cast<char>(event.byte));
  for (Control* control : list_) {
    if (control == this || !control->shown_and_enabled() || control->access_key() != letter) continue;
    // Several controls may share a letter: one that declines the press passes it on to the next in
    // list order.
    if (control->press_access_key()) return true;
  }
  return false;
}

void Form::dispatch_mouse(const Event& event) {
  Control* target = control_at(event.row, event.column);
  if (target == nullptr) {
    const Rect area = bounds();
    // With no control under the pointer, only a single click inside the form counts; it either
    // hides the form through the close box or raises the form's own Click.
    if (!area.contains(event.row, event.column) || event.mouse != MouseAction::kClick) return;
    const bool close_box = border_style() != kNoBorder && control_box() && event.row == area.top &&
                           event.column == area.left + 1;
    if (close_box) {
      hide();
      return;
    }
    raise(on_click);
    return;
  }
  const bool pressing = event.mouse == MouseAction::kClick || event.mouse == MouseAction::kDoubleClick;
  if (pressing && target->focusable() && focused_ != target) {
    set_focus(*target);
    // For such a control the click that brings the focus does nothing more, so it cannot disturb
    // the selection made on gaining the focus.
    if (target->keeps_focus_gained_selection()) return;
  }
  // Measured from the unclipped origin, so a partly hidden control still gets the row and column
  // of its own layout.
  const Rect origin = unclipped_area(*target);
  target->handle_mouse(event, event.row - origin.top, event.column - origin.left);
}

// Raises Click without moving the focus, so Enter or Esc leaves the focused control as it was
// unless the handler changes it.
void Form::press(Control& button) { raise(button.on_click); }

}  // namespace forms
