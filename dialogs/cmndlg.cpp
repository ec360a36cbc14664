#include "dialogs/cmndlg.h"

#include <new>
#include <string>
#include <string_view>

#include "dialogs/cmndlgf.h"
#include "forms/controls/command_button.h"
#include "forms/controls/dir_list.h"
#include "forms/core/errors.h"
#include "forms/controls/file_list.h"
#include "forms/controls/label.h"
#include "forms/controls/picture_box.h"
#include "forms/core/text.h"
#include "forms/controls/text_box.h"

namespace korvex {

namespace {

using forms::App;
using forms::Control;

// What sets the Save dialog apart from the Open dialog.
struct DialogKind {
  const char* default_caption;
  const char* error_title;
  bool save;
};

constexpr DialogKind kOpenDialog{"Open", "FileOpen", false};
constexpr DialogKind kSaveDialog{"Save As", "FileSave", true};

// The caller's arguments, by reference, as the steps read and write them.
struct DialogArguments {
  std::string& fileName;
  std::string& directory;
  const std::string& pattern;
  const std::string& title;
  std::int16_t foreColor;
  std::int16_t backColor;
  std::int16_t& cancelled;
};

// The form and its controls are reached by name, as from any module but the form's own;
// an access while the form is not loaded loads it.
forms::Form& dialog(App& app) { return app.form(kCmnDlgFormName); }

template <class T>
T& control(App& app, std::string_view name) {
  return dialog(app).get<T>(name);
}

forms::FileList& file_list(App& app) { return control<forms::FileList>(app, "FILOPENLIST"); }

// (screen - size) / 2 in 16-bit integers, truncating toward zero as the run time divides.
std::int16_t centred(int screen, int size) {
  const auto room = static_cast<std::int16_t>(static_cast<std::int16_t>(screen) - static_cast<std::int16_t>(size));
  return static_cast<std::int16_t>(room / 2);
}

// The steps, in the order they run; each takes the dialog's kind and the caller's arguments.
using Step = void (*)(App&, const DialogKind&, DialogArguments&);

void set_caption(App& app, const DialogKind& kind, DialogArguments& args) {
  forms::Form& form = dialog(app);
  form.set_caption(args.title.empty() ? kind.default_caption : args.title);
  if (kind.save) form.set_tag(form.tag() + "SAVE");
}

void set_pattern(App& app, const DialogKind&, DialogArguments& args) {
  file_list(app).set_pattern(args.pattern.empty() ? "*.*" : args.pattern);
}

void start_in_directory(App& app, const DialogKind& kind, DialogArguments& args) {
  if (args.directory.empty()) return;
  if (!kind.save) {
    control<forms::DirList>(app, "DIROPENLIST").set_path(args.directory);
    return;
  }
  // The caller's variable loses its trailing backslash. The list is given the text as it
  // came: "C:" alone would mean the list's own directory, not the root "C:\" asked for.
  const std::string asked = args.directory;
  if (args.directory.back() == '\\') args.directory.pop_back();
  file_list(app).set_path(asked);
}

void show_path(App& app, const DialogKind&, DialogArguments&) {
  control<forms::Label>(app, "LBLOPENPATH").set_caption(file_list(app).path());
}

void fill_file_box(App& app, const DialogKind&, DialogArguments& args) {
  forms::TextBox& box = control<forms::TextBox>(app, "TXTOPENFILE");
  box.set_text(args.fileName.empty() ? file_list(app).pattern() : forms::upper_case(args.fileName));
}

void set_default_and_cancel(App& app, const DialogKind&, DialogArguments&) {
  control<forms::CommandButton>(app, "CMDOPENOK").set_default(true);
  control<forms::CommandButton>(app, "CMDOPENCANCEL").set_cancel(true);
}

void show_panel(App& app, const DialogKind&, DialogArguments&) {
  Control& panel = control<forms::PictureBox>(app, "PCTFILEOPEN");
  panel.set_border_style(forms::kNoBorder);
  panel.set_visible(true);
}

void fit_to_panel(App& app, const DialogKind&, DialogArguments&) {
  forms::Form& form = dialog(app);
  const Control& panel = control<forms::PictureBox>(app, "PCTFILEOPEN");
  form.move(form.left(), form.top(), panel.width() + 2, panel.height() + 2);
}

void centre_on_screen(App& app, const DialogKind&, DialogArguments&) {
  forms::Form& form = dialog(app);
  const std::int16_t left = centred(app.screen_columns(), form.width());
  const auto top = static_cast<std::int16_t>(centred(app.screen_rows(), form.height()) - 2);
  form.move(left, top);
}

void paint_colours(App& app, const DialogKind&, DialogArguments& args) {
  forms::Form& form = dialog(app);
  for (Control* painted : {static_cast<Control*>(&form), &form.control("PCTFILEOPEN"), &form.control("LBLOPENFILE"),
                           &form.control("TXTOPENFILE"), &form.control("LBLOPENPATH"), &form.control("FILOPENLIST"),
                           &form.control("DRVOPENLIST"), &form.control("DIROPENLIST")}) {
    painted->set_fore_colour(args.foreColor);
    painted->set_back_colour(args.backColor);
  }
  form.control("CMDOPENOK").set_back_colour(args.backColor);
  form.control("CMDOPENCANCEL").set_back_colour(args.backColor);
}

void show_modally(App& app, const DialogKind&, DialogArguments&) { dialog(app).show(1); }

void read_result(App& app, const DialogKind&, DialogArguments& args) {
  // Cancelled unless a whole choice is read: a read abandoned halfway must not leave the
  // caller's flag saying that a file was chosen.
  args.cancelled = -1;
  Control& cancel = control<forms::CommandButton>(app, "CMDOPENCANCEL");
  if (cancel.tag() != "FALSE") return;
  std::string chosen = control<forms::TextBox>(app, "TXTOPENFILE").text();
  std::string path = file_list(app).path();
  args.cancelled = 0;
  args.fileName = std::move(chosen);
  args.directory = std::move(path);
  cancel.set_tag("");
}

void unload_dialog(App& app, const DialogKind&, DialogArguments&) {
  // Unloading a form that is not loaded does nothing; it must not load it first.
  if (app.is_loaded(kCmnDlgFormName)) app.unload(dialog(app));
}

constexpr Step kSteps[] = {
    set_caption,
    set_pattern,
    start_in_directory,
    show_path,
    fill_file_box,
    set_default_and_cancel,
    show_panel,
    fit_to_panel,
    centre_on_screen,
    paint_colours,
    show_modally,
    read_result,
    unload_dialog,
};

// Runs the steps in order. Out of memory ends the dialog as cancelled with its message; any
// other run-time error abandons only the step that raised it.
void run_file_dialog(App& app, const DialogKind& kind, DialogArguments args) {
  for (const Step step : kSteps) {
    try {
      try {
        step(app, kind, args);
      } catch (const std::bad_alloc&) {
        forms::raise_error(forms::kOutOfMemory);
      }
    } catch (const forms::RuntimeError& error) {
      if (error.number() != forms::kOutOfMemory) continue;
      app.message_box("Out of memory.  Can't load dialog.", 0, kind.error_title);
      args.cancelled = -1;
      return;
    }
  }
}

}  // namespace

void FileOpen(App& app, std::string& fileName, std::string& directory, const std::string& pattern,
              const std::string& title, std::int16_t foreColor, std::int16_t backColor, std::int16_t,
              std::int16_t& cancelled) {
  run_file_dialog(app, kOpenDialog, {fileName, directory, pattern, title, foreColor, backColor, cancelled});
}

void FileSave(App& app, std::string& fileName, std::string& directory, const std::string& pattern,
              const std::string& title, std::int16_t foreColor, std::int16_t backColor, std::int16_t,
              std::int16_t& cancelled) {
  run_file_dialog(app, kSaveDialog, {fileName, directory, pattern, title, foreColor, backColor, cancelled});
}

}  // namespace korvex
