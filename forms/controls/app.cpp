#include "forms/controls/app.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "forms/core/errors.h"
#include "forms/core/text.h"
#include "forms/controls/message_box.h"

namespace forms {

App::App(Backend& backend, HostFs& host) : backend_(backend), dos_(host), files_(dos_, host) {}

App::~App() { files_.discard_all(); }

void App::set_screen_size(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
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
  loaded_[key] = std::move(form);
  return loaded;
}

bool App::is_loaded(std::string_view name) const { return loaded_.count(ascii_upper_case(name)) != 0; }

void App::unload(Form& form) {
  for (auto it = loaded_.begin(); it != loaded_.end(); ++it) {
    if (it->second.get() != &form) continue;
    form.set_visible(false);
    form.loaded_ = false;
    // A handler of the form may still be running below us: keep it until none can be.
    unloaded_.push_back(std::move(it->second));
    loaded_.erase(it);
    collect_unloaded();
    return;
  }
}

void App::show_modal(Form& form) {
  if (std::find(shown_.begin(), shown_.end(), &form) != shown_.end()) raise_error(kIllegalFunctionCall);
  Form* previous = shown_.empty() ? nullptr : shown_.back();
  Control* previous_focus = previous != nullptr ? previous->focused_ : nullptr;

  form.set_visible(true);
  shown_.push_back(&form);
  struct Restore {
    App& app;
    Form& form;
    Form* previous;
    Control* previous_focus;
    ~Restore() {
      app.shown_.erase(std::remove(app.shown_.begin(), app.shown_.end(), &form), app.shown_.end());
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
    const Event event = backend_.next_event();
    if (event.type == Event::Type::kQuit) throw QuitRequested();
    form.dispatch(event);
    collect_unloaded();
  }
}

void App::collect_unloaded() {
  std::erase_if(unloaded_, [this](const std::unique_ptr<Form>& form) {
    return !form->dispatching() && std::find(shown_.begin(), shown_.end(), form.get()) == shown_.end();
  });
}

void App::message_box(std::string_view text, int, std::string_view title) {
  std::unique_ptr<Form> box = make_message_box(*this, text, title, rows_, columns_);
  show_modal(*box);
}

Screen App::draw() const {
  Screen screen(rows_, columns_);
  screen.clear({' ', kLightGrey, kBlack});
  for (const Form* form : shown_) form->paint_all(screen);
  return screen;
}

std::optional<Cursor> App::cursor() const {
  if (shown_.empty()) return std::nullopt;
  return shown_.back()->focused_cursor();
}

void App::present() { backend_.present(draw(), cursor()); }

void App::refresh(const Form& form) {
  if (std::find(shown_.begin(), shown_.end(), &form) != shown_.end()) present();
}

}  // namespace forms
