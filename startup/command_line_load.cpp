#include "startup/command_line_load.h"

#include <cstdint>
#include <string>

#include "editor/block_read.h"
#include "editor/readings.h"
#include "forms/controls/form.h"
#include "forms/controls/label.h"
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

}  // namespace

void command_line_load(forms::App& app, std::string_view file_name) {
  forms::Form& window = app.form("KORVEX");
  forms::FileChannels& files = app.files();
  label(window, "HOLD_FILENAME").set_caption(std::string(file_name));
  files.open_binary(kChannel, file_name);
  label(window, "FILE_SIZE").set_caption(forms::decimal_text(files.length(kChannel)));
  forms::TextBox& text1 = window.get<forms::TextBox>("TEXT1");
  text1.set_text("");
  const BlockRead block = read_block(files, kChannel, text1, 1, kBlockLimit);
  files.close(kChannel);
  label(window, "START_BYTE").set_caption(" 1");
  label(window, "AMOUNT").set_caption(forms::decimal_text(block.count));
  label(window, "END_BYTE").set_caption(forms::decimal_text(block.count));
  // No catch: an empty block raises error 5 here, and start-up's trap reports the file.
  inspect(inspector_by_name(window), 1.0F);
  label(window, "STAT").set_caption("READY");
}

}  // namespace korvex
