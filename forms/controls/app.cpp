/*
 * Runs a program's forms as a stack of nested modal loops over one kept screen. form() builds a
 * form from its design on first use; show_modal() pushes it on shown_ and feeds it events until it
 * is hidden or unloaded. Changes only set flags or fill dirty_, and present() later turns them
 * into painting, of the whole screen or of the marked controls' cells. An unloaded form waits in
 * unloaded_ until no handler and no modal loop uses it.
 */
#include "forms/controls/app.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "forms/core/errors.h"
#include "forms/core/text.h"
#include "forms/controls/message_box.h"

namespace forms {

// Members are built in declaration order, which matters here: dos_ takes host_, and files_ takes
// both.
App::App(Backend& backend, HostFs& host)
    : backend_(backend), host_(host, [this] { present_marked(); }), dos_(host_), files_(dos_, host_) {}

App::~App() { files_.discard_all(); }

void App::set_screen_size(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  repaint_all();
}

void App::register_form(std::string_view name, FormDesign design) { designs_[ascii_upper_case(name)] = std::move(design); }

Form& App::form(std::string_view name) {
  const std::string key = ascii_upper_case(name);
  if (auto loaded = loaded_.find(key); loaded != loaded_.end()) return *loaded->second;
  const auto design = designs_.find(key);
  if (design == designs_.end()) throw std::out_of_range("no form is named " + std::string(name));
  std::unique_ptr<Form> form;
  try {
    form = design->second(*this);
  } catch (const std::bad_alloc&) {
    raise_error(kOutOfMemory);
  }
  Form& loaded = *form;
  // Stored only once the design has succeeded, so a load that throws leaves no entry and the next
  // access tries again.
  loaded_[key] = std::move(form);
  return loaded;
}

bool App::is_loaded(std::string_view name) const { return loaded_.count(ascii_upper_case(name)) != 0; }

void App::unload(Form& form) {
  for (auto it = loaded_.begin(); it != loaded_.end(); ++it) {
    if (it->second.get() != &form) continue;
    // Either flag ends the form's modal loop; loaded_ also stops show_modal() from putting the
    // focus back into it.
    form.set_visible(false);
    form.loaded_ = false;
    // A handler of the form may still be running below us: keep it until none can be.
    unloaded_.push_back(std::move(it->second));
    loaded_.erase(it);
    repaint_all();
    collect_unloaded();
    return;
  }
}

void App::show_modal(Form& form) {
  // A form stands in shown_ at most once, because Restore removes it by address.
  if (std::find(shown_.begin(), shown_.end(), &form) != shown_.end()) raise_error(kIllegalFunctionCall);
  Form* previous = shown_.empty() ? nullptr : shown_.back();
  Control* previous_focus = previous != nullptr ? previous->focused_ : nullptr;

  form.set_visible(true);
  shown_.push_back(&form);
  repaint_all();
  // A destructor does this so that the stack is also put right when an error or QuitRequested
  // unwinds the loop. The form must leave shown_ before collect_unloaded(), which keeps whatever
  // is still listed there.
  struct Restore {
    App& app;
    Form& form;
    Form* previous;
    Control* previous_focus;
    ~Restore() {
      app.shown_.erase(std::remove(app.shown_.begin(), app.shown_.end(), &form), app.shown_.end());
      app.repaint_all();
      if (previous != nullptr && previous_focus != nullptr && previous->loaded_) previous->focused_ = previous_focus;
      app.collect_unloaded();
      if (app.shown_.empty()) app.backend_.release();
    }
  } restore{*this, form, previous, previous_focus};

  form.focused_ = nullptr;
  form.focus_first();
  run_until_closed(form);
}

void App::run_until_closed(Form& form) {
  while (form.loaded_ && form.visible()) {
    present();
    if (!posted_.empty()) {
      // The queue is emptied before the actions run, so a modal loop opened by one of them does
      // not run the same batch again. What they post waits for the next pass, after the loop has
      // checked that the form is still open.
      const std::vector<std::function<void()>> actions = std::exchange(posted_, {});
      for (const auto& action : actions) action();
      repaint_all();
      continue;
    }
    const Event event = backend_.next_event();
    if (event.type == Event::Type::kQuit) throw QuitRequested();
    form.dispatch(event);
    // A handler may have changed anything on the screen.
    repaint_all();
    collect_unloaded();
  }
}

void App::collect_unloaded() {
  // Both tests are needed: a dispatching form has a handler on the call stack, and a shown one is
  // still referred to by its show_modal(). Callers run repaint_all() first, which empties dirty_,
  // so no pointer to a destroyed control stays there.
  std::erase_if(unloaded_, [this](const std::unique_ptr<Form>& form) {
    return !form->dispatching() && std::find(shown_.begin(), shown_.end(), form.get()) == shown_.end();
  });
}

void App::message_box(std::string_view text, int, std::string_view title) {
  // The box is owned here and never enters loaded_; it is destroyed after show_modal() has taken
  // it off shown_.
  std::unique_ptr<Form> box = make_message_box(*this, text, title, rows_, columns_);
  show_modal(*box);
}

Screen App::draw() const {
  Screen screen(rows_, columns_);
  paint_region(screen, {0, 0, rows_, columns_});
  return screen;
}

// The region is painted as a whole drawing would paint it, clipped to the region: the
// background, then every shown form bottom first, each control before the ones above it.
void App::paint_region(Screen& screen, const Rect& region) const {
  Painter background(screen, region);
  background.fill({0, 0, rows_, columns_}, ' ', kLightGrey, kBlack);
  for (const Form* form : shown_) {
    // The controls that hold others: only their children are looked for.
    std::vector<const Control*> containers = {form};
    // With 30 labels and a picture box holding two buttons, this gathers the form and the picture
    // box, so paint_tree() does not search the controls for children of each label.
    for (const Control* child : form->controls()) {
      const Control* container = child->container();
      if (std::find(containers.begin(), containers.end(), container) == containers.end()) containers.push_back(container);
    }
    paint_tree(screen, *form, *form, region, containers);
  }
}

void App::paint_tree(Screen& screen, const Form& form, const Control& control, const Rect& region,
                     const std::vector<const Control*>& containers) const {
  // Painting is clipped to the visible part, but the origin comes from the unclipped area, so a
  // partly covered control keeps its own coordinates. An empty area skips the children too.
  const Rect area = form.screen_area(control).intersect(region);
  if (area.empty()) return;
  const Rect origin = form.unclipped_area(control);
  Painter painter(screen, area, origin.top, origin.left);
  control.paint(painter);
  if (std::find(containers.begin(), containers.end(), &control) == containers.end()) return;
  for (const Control* child : form.controls()) {
    if (child != &form && child->container() == &control && child->visible()) {
      paint_tree(screen, form, *child, region, containers);
    }
  }
}

std::optional<Cursor> App::cursor() const {
  if (shown_.empty()) return std::nullopt;
  return shown_.back()->focused_cursor();
}

void App::mark_dirty(const Control& control) {
  marked_ = true;
  // marked_ is set even when nothing is listed: a pending full repaint covers the control, but
  // present_marked() must still know there is something to show.
  if (repaint_all_ || std::find(dirty_.begin(), dirty_.end(), &control) != dirty_.end()) return;
  dirty_.push_back(&control);
}

void App::present_marked() {
  if (marked_ && !shown_.empty()) present();
}

void App::refresh(const Form& form) {
  if (std::find(shown_.begin(), shown_.end(), &form) != shown_.end()) present();
}

void App::present() {
  if (screen_.rows() != rows_ || screen_.columns() != columns_) {
    screen_ = draw();
  } else if (repaint_all_) {
    paint_region(screen_, {0, 0, rows_, columns_});  // into the screen kept, every cell anew
  } else {
    // Each area is repainted from the background up through all shown forms, so a marked control
    // in a lower form does not show through the one above it.
    for (const Control* control : dirty_) {
      const Form* form = control->form();
      if (form == nullptr || std::find(shown_.begin(), shown_.end(), form) == shown_.end()) continue;
      paint_region(screen_, form->screen_area(*control));
    }
  }
  repaint_all_ = false;
  marked_ = false;
  dirty_.clear();
  backend_.present(screen_, cursor());
}

}  // namespace forms
