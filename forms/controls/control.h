#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "forms/core/backend.h"
#include "forms/core/event.h"
#include "forms/core/screen.h"

// The common part of every control: name, kind, container, position, the shared
// properties, the bound event handlers, and the hooks through which a form draws the
// control and hands it keys and mouse clicks.
namespace forms {

class Form;

using Handler = std::function<void()>;
using KeyHandler = std::function<void(int key_code, int shift)>;

// The shift state handed to Key Press and Key Release handlers: Shift, Ctrl and Alt bits.
inline int shift_state(const Event& event) { return event.modifiers & (kShift | kCtrl | kAlt); }

enum class Alignment { kLeft, kRight, kCentre };

// The column at which a text of `length` cells starts in `width` cells.
int aligned_column(Alignment alignment, int length, int width);

// True is -1 and false 0 when a property is read as a number.
constexpr int kTrue = -1;
constexpr int kFalse = 0;

class Control {
 public:
  explicit Control(std::string name);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& name() const { return name_; }
  Form* form() const { return form_; }             // the form holding it; a form holds itself
  Control* container() const { return container_; }  // the form or a picture box; null for a form

  // Position and size in cells; Top and Left count from the container's interior.
  int top() const { return top_; }
  int left() const { return left_; }
  int height() const { return height_; }
  int width() const { return width_; }
  void set_top(int top) { top_ = top; }
  void set_left(int left) { left_ = left; }
  void set_height(int height) {
    height_ = height < 0 ? 0 : height;
    resized();
  }
  void set_width(int width) {
    width_ = width < 0 ? 0 : width;
    resized();
  }
  Rect bounds() const { return {top_, left_, height_, width_}; }
  // The cells and the place in the tab order of a stored design, in one call.
  void place(int top, int left, int height, int width, int tab_index) {
    set_top(top);
    set_left(left);
    set_height(height);
    set_width(width);
    set_tab_index(tab_index);
  }
  // The area inside the border, in the control's own coordinates.
  Rect interior() const;

  int tab_index() const { return tab_index_; }
  void set_tab_index(int index) { tab_index_ = index; }
  bool tab_stop() const { return tab_stop_; }
  void set_tab_stop(bool on) { tab_stop_ = on; }
  bool visible() const { return visible_; }
  virtual void set_visible(bool on) { visible_ = on; }
  bool enabled() const { return enabled_; }
  void set_enabled(bool on) { enabled_ = on; }
  int border_style() const { return border_style_; }
  void set_border_style(int style) { border_style_ = style; }
  int back_colour() const { return back_colour_; }
  void set_back_colour(int colour) { back_colour_ = colour & 15; }
  int fore_colour() const { return fore_colour_; }
  void set_fore_colour(int colour) { fore_colour_ = colour & 15; }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  const std::string& caption() const { return caption_; }
  virtual void set_caption(std::string caption) { caption_ = std::move(caption); }

  // Visible with every container up to the form, and enabled.
  bool shown_and_enabled() const;
  // Whether this kind of control ever takes the focus (labels and picture boxes do not).
  virtual bool takes_focus() const { return false; }
  // Can receive the focus now: takes_focus(), shown and enabled.
  bool focusable() const { return takes_focus() && shown_and_enabled(); }
  // Gives this control the focus in its form (error 5 when it cannot take it).
  void set_focus();

  // The access key of the caption in upper case, 0 when there is none.
  char access_key() const;

  // Bound handlers; an empty one is not called.
  Handler on_click;
  Handler on_change;
  Handler on_double_click;
  Handler on_focus_gained;
  Handler on_path_change;
  Handler on_pattern_change;
  KeyHandler on_key_press;
  KeyHandler on_key_release;

  // Runs a bound handler as an event. A run-time error that the handler does not trap
  // itself stops at this frame and leaves as UntrappedError.
  static void raise(const Handler& handler);
  static void raise(const KeyHandler& handler, int key_code, int shift);

  // Drawing into a painter whose origin is the control's top-left cell.
  virtual void paint(Painter& painter) const = 0;
  // The caret, in the control's own coordinates, while it has the focus.
  virtual std::optional<Cursor> cursor() const { return std::nullopt; }
  // A key for the focused control; returns false when the control does not use it.
  virtual bool handle_key(const Event& event);
  // A mouse event at a cell in the control's own coordinates (already given the focus when
  // it takes it). Returns false when the control does not use it.
  virtual bool handle_mouse(const Event& event, int row, int column);
  // Whether Enter is this control's own key rather than the default button's.
  virtual bool wants_enter() const { return false; }
  // Whether Esc is this control's own key just now rather than the cancel button's or the
  // Alt prefix (a started byte code, which Esc cancels).
  virtual bool wants_escape() const { return false; }
  // The user typed this control's access key: the control acts on it and returns true, or
  // returns false when it takes no access key (the form then looks further).
  virtual bool press_access_key() { return false; }
  // Whether the click that has just given this control the focus does nothing more, so as
  // to keep what its Focus Gained handler set up.
  virtual bool keeps_focus_gained_selection() const { return false; }
  // Called when the control gains or loses the focus.
  virtual void focus_changed(bool /*has_focus*/) {}
  // Called once the form has taken the control in: form() and container() are set.
  virtual void attached() {}
  // Called after the height or the width was set.
  virtual void resized() {}

  bool has_focus() const;

 protected:
  // Tells the app that this control's cells changed, so that they are painted and shown
  // before the program next waits on the host's file system.
  void mark_dirty() const;
  // The colour that marks access keys and focus against a background.
  static std::uint8_t highlight_colour(int back_colour);
  // The start of drawing: every cell blank in the control's colours, and its border.
  void paint_face(Painter& painter) const;

 private:
  friend class Form;
  std::string name_;
  Form* form_ = nullptr;
  Control* container_ = nullptr;
  int top_ = 0;
  int left_ = 0;
  int height_ = 1;
  int width_ = 1;
  int tab_index_ = 0;
  bool tab_stop_ = true;
  bool visible_ = true;
  bool enabled_ = true;
  int border_style_ = kNoBorder;
  int back_colour_ = kLightGrey;
  int fore_colour_ = kBlack;
  std::string tag_;
  std::string caption_;
};

}  // namespace forms
