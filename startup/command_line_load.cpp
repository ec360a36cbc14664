#include "startup/command_line_load.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "editor/block_read.h"
#include "editor/korvex_form.h"
#include "editor/load_record.h"
#include "editor/read_only.h"
#include "editor/readings.h"
#include "forms/controls/form.h"
#include "forms/controls/label.h"
#include "forms/core/cp850.h"
#include "forms/core/errors.h"
#include "forms/core/text.h"
#include "forms/controls/text_box.h"

namespace korvex {

namespace {

constexpr int kChannel = 1;

forms::Label& label(forms::Form& window, const char* name) { return window.get<forms::Label>(name); }

// Start-up is not the window's module: it reaches the inspector's controls by name.
InspectorView inspector_by_name(forms::Form& window) {
  return {window.get<forms::TextBox>("TEXT1"), label(window, "ANSI_CODE"),  label(window, "KEY_DISPLAY"),
          label(window, "HEX_OUPUT"),          label(window, "OCT_OUTPUT"), label(window, "BYTE_IN_MEM")};
}

// The last component of a name as typed, when it names an entry rather than "." or "..".
std::string typed_last_component(std::string_view typed) {
  const std::size_t cut = typed.find_last_of("\\/:");
  const std::string last(cut == std::string_view::npos ? typed : typed.substr(cut + 1));
  return last == "." || last == ".." ? "" : last;
}

// The upper-case name can only match a host name in upper case or the first of its look;
// the name as typed reaches the very host file meant, when there is one: the directory the
// name resolves to, and in it the entry spelt exactly as typed.
std::string host_path_named_on_command_line(forms::App& app, std::string_view file_name, std::string_view typed_name) {
  const std::string last = typed_last_component(typed_name);
  if (!last.empty() && typed_name != file_name) {
    const std::string typed(typed_name);
    try {
      const std::string resolved = app.dos().host_path_for_file(typed);
      const std::string exact = resolved.substr(0, resolved.rfind('/') + 1) + forms::utf8_from_cp850(last);
      if (app.files().identity_at(exact)) return exact;
    } catch (const forms::RuntimeError&) {
      // The upper-case name below reports what is wrong with it.
    }
  }
  return app.dos().host_path_for_file(std::string(file_name));
}

}  // namespace

std::string typed_command_tail(int argc, const char* const* argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined.push_back(' ');
    joined += argv[i];
  }
  std::string tail = forms::cp850_from_utf8(joined);
  tail.erase(0, tail.find_first_not_of(' '));
  return tail;
}

void command_line_load(forms::App& app, std::string_view file_name, std::string_view typed_name) {
  forms::Form& window = app.form("KORVEX");
  forms::FileChannels& files = app.files();
  label(window, "HOLD_FILENAME").set_caption(std::string(file_name));
  const forms::FilePlace place = files.resolve(host_path_named_on_command_line(app, file_name, typed_name));
  KorvexForm& korvex = app.form_as<KorvexForm>(kKorvexFormName);
  // The window is not on the screen yet: the notice waits until it is.
  if (std::optional<std::string> notice = undo_interrupted_write(korvex, place, std::string(file_name))) {
    app.post([&app, text = std::move(*notice)] { app.message_box(text, 0, "Korvex"); });
  }
  open_for_reading(korvex, kChannel, place);
  label(window, "FILE_SIZE").set_caption(forms::decimal_text(files.length(kChannel)));
  forms::TextBox& text1 = window.get<forms::TextBox>("TEXT1");
  text1.set_text("");
  const std::int64_t count = read_block(files, kChannel, text1, 1, kBlockLimit);
  const forms::FileIdentity identity = files.identity(kChannel);
  files.close(kChannel);
  label(window, "START_BYTE").set_caption(" 1");
  label(window, "AMOUNT").set_caption(forms::decimal_text(count));
  label(window, "END_BYTE").set_caption(forms::decimal_text(count));
  // No catch: an empty block raises error 5 here, and start-up's trap reports the file.
  inspect(inspector_by_name(window), 1.0F);
  label(window, "STAT").set_caption("READY");
  // Next, Prev and the write-back reach the same host file through this record, and the
  // history of the block starts here.
  korvex.set_load_record(LoadRecord{std::string(file_name), place, identity, 1, count, text1.text()});
  korvex.history.clear();
}

}  // namespace korvex
