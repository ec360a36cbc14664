#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/controls/control.h"

// A form: a window with its control list (0 is the form itself), the focus, the tab order,
// the default and cancel buttons, and the dispatch of input to its controls.
namespace forms {

class App;

class Form : public Control {
 public:
  Form(App& app, std::string name);
  ~Form() override;

  App& app() const { return app_; }

  // Creates a control at the end of the control list, inside `container` (this form or
  // a picture box of it).
  template <class T, class... Args>
  T& add(Control& container, Args&&... args) {
    auto control = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *control;
    adopt(std::move(control), container);
    return added;
  }

  // The control list in order; index 0 is the form.
  const std::vector<Control*>& controls() { return list_; }
  std::vector<const Control*> controls() const { return {list_.begin(), list_.end()}; }
  // By name, without regard to case; throws std::out_of_range when there is none.
  Control& control(std::string_view name);
  const Control& control(std::string_view name) const;
  template <class T>
  T& get(std::string_view name) {
    return dynamic_cast<T&>(control(name));
  }
  template <class T>
  const T& get(std::string_view name) const {
    return dynamic_cast<const T&>(control(name));
  }

  // Focus and tab order.
  Control* focused() const { return focused_; }
  void set_focus(Control& control);  // raises Focus Gained when the focus moves
  void focus_first();                // the first control in tab order, if any
  std::vector<Control*> tab_order() const;
  Control* next_in_tab_order(const Control* from, bool forward) const;

  // The buttons that Enter and Esc press, while they are shown and enabled; null otherwise.
  // Setting one (a control of this form) takes the part from the one before.
  Control* default_button() const;
  Control* cancel_button() const;
  void set_default_button(Control* button);
  void set_cancel_button(Control* button);
  bool is_default_button(const Control& control) const { return default_button_ == &control; }
  bool is_cancel_button(const Control& control) const { return cancel_button_ == &control; }

  // Form properties of the stored design.
  bool control_box() const { return control_box_; }
  void set_control_box(bool on) { control_box_ = on; }
  bool minimize_button() const { return minimize_button_; }
  void set_minimize_button(bool on) { minimize_button_ = on; }
  bool maximize_button() const { return maximize_button_; }
  void set_maximize_button(bool on) { maximize_button_ = on; }
  int window_state() const { return window_state_; }
  void set_window_state(int state) { window_state_ = state; }
  bool auto_redraw() const { return auto_redraw_; }
  void set_auto_redraw(bool on) { auto_redraw_ = on; }

  // The text F1 shows in a message box while this form is in front; none when empty.
  const std::string& help_text() const { return help_text_; }
  void set_help_text(std::string text) { help_text_ = std::move(text); }

  // Methods. Show(1) runs the modal loop until the form is hidden or unloaded.
  void show(int modal = 1);
  void hide() { set_visible(false); }
  void move(int left, int top);
  void move(int left, int top, int width, int height);
  bool loaded() const { return loaded_; }

  // Drawing the form with every visible control, in screen coordinates.
  void paint(Painter& painter) const override;
  void paint_all(Screen& screen) const;
  std::optional<Cursor> focused_cursor() const;  // screen coordinates

  // Keys the form takes before anything else sees them (shortcuts such as Ctrl+G); returns
  // whether it used the key. None when empty.
  std::function<bool(const Event&)> key_preview;

  // Input for this form while it is the active one.
  void dispatch(const Event& event);
  // Whether an event of this form is being handled now (its handlers may be running).
  bool dispatching() const { return dispatching_ > 0; }

 private:
  friend class App;
  void adopt(std::unique_ptr<Control> control, Control& container);
  void paint_children(const Control& container, Painter& painter) const;
  Rect unclipped_area(const Control& control) const;  // the control's cells in screen coordinates
  Rect screen_area(const Control& control) const;     // the same, clipped by its containers
  Control* control_at(int row, int column) const;  // the topmost shown control there
  void dispatch_event(const Event& event);
  void dispatch_key(const Event& event);
  bool route_key(const Event& event);  // true when the focused control used the key
  bool dispatch_form_key(const Event& event);
  bool dispatch_access_key(const Event& event);
  void dispatch_mouse(const Event& event);
  void press(Control& button);
  Control* named(std::string_view name) const;  // null when there is none

  App& app_;
  std::vector<std::unique_ptr<Control>> owned_;
  std::vector<Control*> list_;
  Control* focused_ = nullptr;
  Control* default_button_ = nullptr;
  Control* cancel_button_ = nullptr;
  bool control_box_ = true;
  bool minimize_button_ = false;
  bool maximize_button_ = false;
  int window_state_ = 0;
  bool auto_redraw_ = false;
  std::string help_text_;
  bool escape_prefix_ = false;  // Esc was pressed where no cancel button takes it
  int dispatching_ = 0;         // events of this form being handled, nested
  bool loaded_ = true;
};

}  // namespace forms
