#include "editor/readings.h"

#include <cstdint>
#include <string>

#include "editor/korvex_form.h"
#include "forms/core/errors.h"
#include "forms/core/text.h"

namespace korvex {

namespace {

// The Key reading: the character itself, or a name for the four codes that would not show.
// The reading is worked out first and set once, so that no interim text is ever shown.
std::string key_reading(const std::string& character, const std::string& code_text) {
  if (code_text == "9") return "Key = TAB";
  if (code_text == "13") return "Key = ENTER";
  if (code_text == "32") return "Key = SPACE";
  if (code_text == "10") return "Key = LINEFEED";
  return "Key = " + character;
}

// The code text read back as a number, as the hexadecimal and octal readings take it.
std::int32_t code_of(const std::string& code_text) {
  return static_cast<std::int32_t>(forms::round_to_whole(forms::text_to_number(code_text)));
}

}  // namespace

void inspect(KorvexForm& window, float position) {
  const std::string& text = window.text1->text();
  const auto length = static_cast<std::int64_t>(text.size());
  float x = position;
  if (x > static_cast<float>(length)) x = x - 1;

  // On an empty block x is 0 here, and the run time's own rules raise error 5.
  const std::string character = forms::substring(text, forms::round_to_whole(x), 1);
  const std::string code_text = forms::trim_blanks(forms::decimal_text(std::int64_t{forms::char_code(character)}));

  window.ansi_code->set_caption("ANSI Code = " + code_text);
  window.key_display->set_caption(key_reading(character, code_text));
  window.hex_ouput->set_caption("HEX = " + forms::hex_text(code_of(code_text)));
  window.oct_output->set_caption("OCT = " + forms::octal_text(code_of(code_text)));
  window.byte_in_mem->set_caption(forms::decimal_text(length));
}

void show_empty_readings(KorvexForm& window) {
  for (forms::Label* reading : {window.ansi_code, window.key_display, window.hex_ouput, window.oct_output}) {
    reading->set_caption("");
  }
  window.byte_in_mem->set_caption(forms::decimal_text(std::int64_t{0}));
}

void inspect_or_show_empty(KorvexForm& window, float position) {
  try {
    inspect(window, position);
  } catch (const forms::RuntimeError& error) {
    if (error.number() != forms::kIllegalFunctionCall) throw;
    show_empty_readings(window);
  }
}

}  // namespace korvex
