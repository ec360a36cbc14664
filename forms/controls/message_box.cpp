#include "forms/controls/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "forms/controls/command_button.h"
#include "forms/controls/label.h"
#include "forms/core/text_wrap.h"

namespace forms {

namespace {

constexpr int kWidestText = 60;

// The rows of a message: broken at line ends and, where a row is too wide, at blanks.
std::vector<std::string> message_rows(std::string_view text) {
  std::vector<std::string> rows;
  std::string line;
  auto flush = [&] {
    for (std::string& row : wrap_at_blanks(line, kWidestText)) rows.push_back(std::move(row));
    line.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n' || c == '\r') {
      flush();
      continue;
    }
    line.push_back(c);
  }
  flush();
  return rows;
}

}  // namespace

std::unique_ptr<Form> make_message_box(App& app, std::string_view text, std::string_view title, int screen_rows,
                                       int screen_columns) {
  const std::vector<std::string> rows = message_rows(text);
  int widest = 0;
  for (const std::string& row : rows) widest = std::max(widest, static_cast<int>(row.size()));
  const int width = std::max({widest + 4, static_cast<int>(title.size()) + 6, 16});
  const int height = static_cast<int>(rows.size()) + 6;

  auto box = std::make_unique<Form>(app, "MessageBox");
  box->set_caption(std::string(title));
  box->set_border_style(kDoubleBorder);
  box->set_back_colour(kLightGrey);
  box->set_fore_colour(kBlack);
  box->set_visible(false);
  box->move((screen_columns - width) / 2, (screen_rows - height) / 2, width, height);

  for (std::size_t i = 0; i < rows.size(); ++i) {
    Label& label = box->add<Label>(*box, "Text" + std::to_string(i + 1));
    label.set_access_marks(false);
    label.set_caption(rows[i]);
    label.set_back_colour(kLightGrey);
    label.set_fore_colour(kBlack);
    label.set_top(1 + static_cast<int>(i));
    label.set_left(1);
    label.set_width(width - 4);
    label.set_height(1);
    label.set_alignment(rows.size() == 1 ? Alignment::kCentre : Alignment::kLeft);
  }

  CommandButton& ok = box->add<CommandButton>(*box, "OK");
  ok.set_caption("OK");
  ok.set_back_colour(kLightGrey);
  ok.set_height(2);
  ok.set_width(10);
  ok.set_top(static_cast<int>(rows.size()) + 2);
  ok.set_left((width - 2 - 10) / 2);
  ok.set_default(true);
  ok.set_cancel(true);
  Form* form = box.get();
  ok.on_click = [form] { form->hide(); };
  return box;
}

}  // namespace forms
