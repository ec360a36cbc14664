#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/core/backend.h"
#include "forms/dos/channels.h"
#include "forms/dos/dos_fs.h"
#include "forms/controls/form.h"
#include "forms/dos/host_fs.h"
#include "forms/controls/presenting_host_fs.h"

// The run time of one program: its forms (loaded by name from their stored designs), the
// modal event loop, message boxes, the beep, the screen size, the DOS file system and the
// file channels.
namespace forms {

// Raised from the event loop when the program must end at once (a terminating signal, or
// the terminal went away); it unwinds every modal loop up to the program's start.
class QuitRequested : public std::exception {
 public:
  const char* what() const noexcept override { return "the program was asked to end"; }
};

class App {
 public:
  using FormDesign = std::function<std::unique_ptr<Form>(App&)>;

  explicit App(Backend& backend, HostFs& host = real_host_fs());
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Backend& backend() { return backend_; }
  DosFileSystem& dos() { return dos_; }
  FileChannels& files() { return files_; }

  // The text screen's columns and rows (80 x 25 unless a test sets others).
  int screen_columns() const { return columns_; }
  int screen_rows() const { return rows_; }
  void set_screen_size(int rows, int columns);

  // Forms by name, without regard to case: the first access loads the form from its
  // design (which may raise a run-time error, such as 7 when memory runs out).
  void register_form(std::string_view name, FormDesign design);
  Form& form(std::string_view name);
  template <class T>
  T& form_as(std::string_view name) {
    return dynamic_cast<T&>(form(name));
  }
  bool is_loaded(std::string_view name) const;
  // Discards the form and its controls; the next access loads it afresh.
  void unload(Form& form);

  // Shows a form modally: returns when it is hidden or unloaded. The focus goes to its
  // first control in tab order and comes back where it was when the form goes.
  void show_modal(Form& form);

  // A modal message box with an OK button (type 0) and an optional title.
  void message_box(std::string_view text, int type = 0, std::string_view title = {});

  // Runs `action` once, from the event loop of the next form shown modally, before that
  // loop waits for input: for a message that must wait until its window is on the screen.
  void post(std::function<void()> action) { posted_.push_back(std::move(action)); }

  void beep() { backend_.beep(); }

  // The forms on the screen, bottom first; the last one gets the input.
  const std::vector<Form*>& shown_forms() const { return shown_; }
  // The screen is shown once per event, after its handler. A control whose cells changed
  // while a handler runs marks itself here; the marked controls are painted and shown before
  // the next host file call, so that a status such as "PLEASE WAIT" is seen while the
  // program waits on a slow disk.
  void mark_dirty(const Control& control);
  // Paints the marked controls into the kept screen and shows it, when any are marked.
  void present_marked();
  // Shows the screen now, while a handler is still at work, when `form` is on it: for
  // progress that must be seen while the program computes without calling the disk.
  void refresh(const Form& form);

  // The current cells of the screen and the cursor, painted afresh from every shown form.
  Screen draw() const;
  std::optional<Cursor> cursor() const;

 private:
  void run_until_closed(Form& form);
  // Shows the kept screen, repainting all of it after an event or a change of the forms on
  // it, otherwise only the cells of the marked controls.
  void present();
  void repaint_all() {
    repaint_all_ = true;
    dirty_.clear();
  }
  void paint_region(Screen& screen, const Rect& region) const;
  void paint_tree(Screen& screen, const Form& form, const Control& control, const Rect& region,
                  const std::vector<const Control*>& containers) const;
  // Destroys the unloaded forms that no event of theirs is being handled in any more.
  void collect_unloaded();

  Backend& backend_;
  PresentingHostFs host_;
  DosFileSystem dos_;
  FileChannels files_;
  int rows_ = 25;
  int columns_ = 80;
  std::map<std::string, FormDesign> designs_;         // by upper-case name
  std::map<std::string, std::unique_ptr<Form>> loaded_;  // by upper-case name
  std::vector<std::unique_ptr<Form>> unloaded_;       // kept while a handler of theirs runs
  std::vector<Form*> shown_;
  std::vector<std::function<void()>> posted_;  // run by the next modal loop
  Screen screen_;                       // what was last shown, kept across presents
  bool repaint_all_ = true;
  bool marked_ = false;                // a control changed since the last present
  std::vector<const Control*> dirty_;  // marked since the last present
};

}  // namespace forms
