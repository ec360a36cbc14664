#include "forms/controls/form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "forms/controls/app.h"
#include "forms/controls/command_button.h"
#include "forms/core/errors.h"
#include "forms/terminal/headless_backend.h"
#include "forms/controls/label.h"
#include "forms/controls/message_box.h"
#include "forms/controls/picture_box.h"
#include "forms/controls/text_box.h"

namespace forms {
namespace {

using Log = std::vector<std::string>;

// A small form: a label with an access key before a text box, three buttons (one hidden)
// and a panel holding one more, with tab indexes out of control-list order.
class FormTest : public ::testing::Test {
 protected:
  FormTest() : app(backend) {
    app.register_form("Test", [this](App& owner) { return design(owner); });
  }

  CommandButton& add_button(Form& form, Control& container, const std::string& name, int tab, int top) {
    CommandButton& button = form.add<CommandButton>(container, name);
    button.set_caption("&" + name.substr(3));
    button.set_tab_index(tab);
    button.set_top(top);
    button.set_left(20);
    button.set_height(2);
    button.set_width(12);
    button.on_click = [this, name] { log.push_back("click " + name); };
    button.on_focus_gained = [this, name] { log.push_back("focus " + name); };
    return button;
  }

  std::unique_ptr<Form> design(App& owner) {
    auto form = std::make_unique<Form>(owner, "Test");
    form->move(0, 0, 40, 14);
    Label& label = form->add<Label>(*form, "lblName");
    label.set_caption("&Name:");
    label.set_width(6);
    label.set_tab_index(0);
    TextBox& box = form->add<TextBox>(*form, "txtName");
    box.set_tab_index(1);
    box.set_left(8);
    box.set_width(10);
    box.on_focus_gained = [this] { log.push_back("focus txtName"); };
    add_button(*form, *form, "cmdThird", 4, 2);
    add_button(*form, *form, "cmdFirst", 2, 4);
    add_button(*form, *form, "cmdHidden", 3, 6).set_visible(false);
    PictureBox& panel = form->add<PictureBox>(*form, "pctPanel");
    panel.set_top(9);
    panel.set_height(4);
    panel.set_width(36);
    panel.set_border_style(kSingleBorder);
    add_button(*form, panel, "cmdInside", 5, 0);
    return form;
  }

  Form& test_form() { return app.form("Test"); }

  HeadlessBackend backend;
  App app;
  Log log;
};

TEST_F(FormTest, ControlsAreFoundByNameWithoutRegardToCase) {
  Form& form = app.form("TEST");
  EXPECT_EQ(&form, &app.form("test"));
  EXPECT_EQ(&form.control("TXTNAME"), &form.get<TextBox>("txtname"));
  EXPECT_EQ(form.controls().front(), &form);
  EXPECT_EQ(form.controls()[2]->name(), "txtName");
  EXPECT_THROW(form.control("txtMissing"), std::out_of_range);
}

TEST_F(FormTest, UnloadDiscardsTheFormAndTheNextAccessLoadsItAsStored) {
  app.form("Test").get<Label>("lblName").set_caption("changed");
  app.unload(app.form("Test"));
  EXPECT_FALSE(app.is_loaded("Test"));
  EXPECT_EQ(app.form("Test").get<Label>("lblName").caption(), "&Name:");
}

TEST_F(FormTest, TabOrderFollowsTabIndexSkipsWhatCannotTakeTheFocusAndWraps) {
  struct Case {
    Key key;
    std::uint8_t modifiers;
    const char* focused_after;
  };
  const Case cases[] = {
      {Key::kTab, 0, "cmdFirst"},      {Key::kTab, 0, "cmdThird"}, {Key::kTab, 0, "cmdInside"},
      {Key::kTab, 0, "txtName"},       {Key::kTab, kShift, "cmdInside"}, {Key::kTab, kShift, "cmdThird"},
  };
  Form& form = test_form();
  for (const Case& c : cases) backend.key(c.key, c.modifiers).then([&form, &c] {
    EXPECT_EQ(form.focused()->name(), c.focused_after) << "after " << Event::key_press(c.key, c.modifiers);
  });
  backend.then([&form] { form.hide(); });
  backend.key(Key::kF12);
  form.show();
  EXPECT_EQ(log.front(), "focus txtName");  // the first control in tab order when shown
}

TEST_F(FormTest, HiddenPanelTakesItsControlsOutOfTheTabOrder) {
  Form& form = test_form();
  form.get<PictureBox>("pctPanel").set_visible(false);
  std::vector<std::string> names;
  for (const Control* control : form.tab_order()) names.push_back(control->name());
  EXPECT_EQ(names, (std::vector<std::string>{"txtName", "cmdFirst", "cmdThird"}));
}

TEST_F(FormTest, AccessKeysPressButtonsAndLabelsFocusTheNextControl) {
  Form& form = test_form();
  backend.alt('f').alt('i').alt('h').alt('n').then([&form] { form.hide(); }).key(Key::kF12);
  form.show();
  EXPECT_EQ(log, (Log{"focus txtName", "focus cmdFirst", "click cmdFirst", "focus cmdInside", "click cmdInside",
                      "focus txtName"}));
}

TEST_F(FormTest, EscThenALetterStandsForAltWhereNoButtonCancels) {
  Form& form = test_form();
  backend.key(Key::kEscape).type("f").key(Key::kEscape).key(Key::kTab).type("x");
  backend.then([&form] { form.hide(); }).key(Key::kF12);
  form.show();
  EXPECT_EQ(log, (Log{"focus txtName", "focus cmdFirst", "click cmdFirst", "focus cmdThird"}));
}

// A form's own Alt shortcut (no button's) was reached only by Alt itself, not by Esc then
// the letter, which stands for Alt where a terminal sends no Alt.
TEST_F(FormTest, EscThenALetterReachesTheFormsOwnAltShortcuts) {
  Form& form = test_form();
  std::vector<Event> previewed;
  form.key_preview = [&previewed](const Event& event) {
    if (event.modifiers != kAlt) return false;
    previewed.push_back(event);
    return event.byte == 'Z';
  };
  backend.key(Key::kEscape).type("z").key(Key::kEscape).type("f");
  backend.then([&form] { form.hide(); }).key(Key::kF12);
  form.show();
  EXPECT_EQ(previewed, (std::vector<Event>{Event::alt('z'), Event::alt('f')}));
  EXPECT_EQ(log, (Log{"focus txtName", "focus cmdFirst", "click cmdFirst"})) << "Alt+F, not taken, presses its button";
}

// Esc, a ten-second pause, then "f" pressed the button of Alt+F instead of typing "f".
TEST_F(FormTest, EscNoLongerStandsForAltOnceItsTimeIsOver) {
  Form& form = test_form();
  TextBox& box = form.get<TextBox>("txtName");
  backend.key(Key::kEscape).push(Event::escape_timeout()).type("f");
  backend.then([&form] { form.hide(); }).key(Key::kF12);
  form.show();
  EXPECT_EQ(box.text(), "f");
  EXPECT_EQ(log, Log{"focus txtName"});
}

// A paste of "XY<Tab><Tab> " into a text box moved the focus to a button and pressed it.
TEST_F(FormTest, PastedCharactersAreTextAndPressNothing) {
  Form& form = test_form();
  form.get<CommandButton>("cmdFirst").set_default(true);
  TextBox& box = form.get<TextBox>("txtName");
  for (const char c : std::string("XY\t\t \r\x1B" "f")) backend.push(Event::character(static_cast<std::uint8_t>(c), kPasted));
  backend.then([&form] { form.hide(); }).key(Key::kF12);
  form.show();
  EXPECT_EQ(box.text(), "XY\t\t \r\x1B" "f");
  EXPECT_EQ(log, Log{"focus txtName"});
}

TEST_F(FormTest, EnterPressesTheDefaultButtonAndEscTheCancelButtonWithoutMovingTheFocus) {
  Form& form = test_form();
  form.get<CommandButton>("cmdFirst").set_default(true);
  form.get<CommandButton>("cmdThird").set_cancel(true);
  form.get<CommandButton>("cmdInside").set_default(true);  // takes Default from cmdFirst
  backend.key(Key::kEnter).key(Key::kEscape).key(Key::kTab).key(Key::kEnter);
  backend.then([&form] { form.hide(); }).key(Key::kF12);
  form.show();
  EXPECT_EQ(log, (Log{"focus txtName", "click cmdInside", "click cmdThird", "focus cmdFirst", "click cmdFirst"}));
}

// A kind of control the form knows nothing of takes its access key and Enter through the
// hooks every control has.
class Toggle : public Control {
 public:
  // Its kind is any: the form never asks for it.
  explicit Toggle(Log& log) : Control("tglKeep"), log_(log) { set_caption("&Keep"); }
  bool takes_focus() const override { return true; }
  bool wants_enter() const override { return true; }
  bool press_access_key() override {
    set_focus();
    log_.push_back("access tglKeep");
    return true;
  }
  bool handle_key(const Event& event) override {
    if (event.key != Key::kEnter) return false;
    log_.push_back("enter tglKeep");
    return true;
  }
  void paint(Painter&) const override {}

 private:
  Log& log_;
};

TEST_F(FormTest, ControlsOfAnyKindTakeTheirAccessKeyAndEnter) {
  Form& form = test_form();
  form.get<CommandButton>("cmdFirst").set_default(true);
  form.add<Toggle>(form, log).set_tab_index(9);
  backend.alt('k').key(Key::kEnter);
  backend.then([&form] { form.hide(); }).key(Key::kF12);
  form.show();
  EXPECT_EQ(log, (Log{"focus txtName", "access tglKeep", "enter tglKeep"}));
  const Form& seen = form;
  static_assert(std::is_same_v<decltype(seen.get<TextBox>("txtName")), const TextBox&>);
  static_assert(std::is_same_v<decltype(seen.control("txtName")), const Control&>);
  static_assert(std::is_same_v<decltype(seen.controls()), std::vector<const Control*>>);
  EXPECT_EQ(seen.controls().back()->name(), "tglKeep");
}

TEST_F(FormTest, ModalShowReturnsWhenAHandlerHidesOrUnloadsTheForm) {
  Form& form = test_form();
  form.get<CommandButton>("cmdFirst").on_click = [&form] { form.hide(); };
  backend.alt('f');
  form.show();
  EXPECT_FALSE(form.visible());
  EXPECT_EQ(backend.pending(), 0u);

  Form& again = test_form();
  again.get<CommandButton>("cmdThird").on_click = [this, &again] {
    again.hide();
    app.unload(again);
  };
  backend.alt('t');
  again.show();
  EXPECT_FALSE(app.is_loaded("Test"));
}

// Dialogs opened and unloaded from the main window's handlers were all kept until the main
// window closed: memory grew with every dialog of a long session.
TEST_F(FormTest, AnUnloadedFormIsFreedOnceNoEventOfItsIsHandled) {
  struct Watched : Form {
    Watched(App& owner, bool& gone_flag) : Form(owner, "Watched"), gone(gone_flag) {}
    ~Watched() override { gone = true; }
    bool& gone;
  };
  bool gone = false;
  app.register_form("Watched", [&gone](App& owner) { return std::make_unique<Watched>(owner, gone); });
  Form& form = test_form();
  bool gone_within_the_handler = false;
  form.get<CommandButton>("cmdFirst").on_click = [&] {
    app.unload(app.form("Watched"));
    gone_within_the_handler = gone;
  };
  backend.alt('f').then([&form] { form.hide(); }).key(Key::kF12);
  form.show();
  EXPECT_TRUE(gone_within_the_handler);

  // A form that unloads itself from its own handler stays until that handler is done.
  Form& watched = app.form("Watched");
  gone = false;
  CommandButton& close = watched.add<CommandButton>(watched, "cmdClose");
  close.set_caption("&Close");
  close.on_click = [&] {
    watched.hide();
    app.unload(watched);
    EXPECT_FALSE(gone);
  };
  backend.alt('c');
  watched.show();
  EXPECT_TRUE(gone);
}

TEST_F(FormTest, AModalLoopWithoutScriptedInputFailsAtOnce) {
  EXPECT_THROW(test_form().show(), ScriptExhausted);
}

TEST_F(FormTest, AnErrorAHandlerDoesNotTrapStopsAtTheEventFrame) {
  Form& form = test_form();
  form.get<CommandButton>("cmdFirst").on_click = [] { raise_error(kFileNotFound); };
  backend.alt('f');
  try {
    form.show();
    FAIL() << "the error was lost";
  } catch (const RuntimeError&) {
    FAIL() << "a trap outside the event handler caught the error";
  } catch (const UntrappedError& error) {
    EXPECT_EQ(error.number(), kFileNotFound);
  }
}

TEST_F(FormTest, LabelRaisesChangeOnlyWhenItsCaptionChanges) {
  Label& label = test_form().get<Label>("lblName");
  int changes = 0;
  label.on_change = [&changes] { ++changes; };
  label.set_caption("&Name:");
  EXPECT_EQ(changes, 0);
  label.set_caption("Other");
  label.set_caption("Other");
  EXPECT_EQ(changes, 1);
}

// A handler that reads a file for a while shows its status line first; drawn only between
// events, the screen went from the old caption straight to the last one.
TEST_F(FormTest, ALabelChangedInsideAHandlerIsShownBeforeTheHandlerEnds) {
  Form& form = test_form();
  Label& status = form.get<Label>("lblName");
  std::string shown_while_busy;
  form.get<CommandButton>("cmdFirst").on_click = [&] {
    status.set_caption("BUSY");
    try {
      app.files().open_binary(1, "C:\\");  // goes to the disk (and refuses a directory)
    } catch (const RuntimeError&) {
    }
    shown_while_busy = backend.row(0).substr(0, 4);
    status.set_caption("DONE");
    form.hide();
  };
  backend.alt('f');
  form.show();
  EXPECT_EQ(shown_while_busy, "BUSY");
}

// Without a file call in between, captions set one after the other in a handler are shown
// once, as they stand when it ends; what is shown equals a drawing made afresh.
TEST_F(FormTest, AnEventIsShownOnceAfterItsHandler) {
  Form& form = test_form();
  Label& status = form.get<Label>("lblName");
  int presents_in_handler = -1;
  form.get<CommandButton>("cmdFirst").on_click = [&] {
    const int before = backend.presents();
    for (const char* caption : {"ONE", "TWO", "THREE"}) status.set_caption(caption);
    presents_in_handler = backend.presents() - before;
  };
  int presents_at_next_wait = -1;
  backend.alt('f').then([&] {
    presents_at_next_wait = backend.presents();
    EXPECT_EQ(backend.frame(), app.draw());
    EXPECT_EQ(backend.row(0).substr(0, 5), "THREE");
    form.hide();
  });
  backend.key(Key::kF12);
  form.show();
  EXPECT_EQ(presents_in_handler, 0);
  EXPECT_EQ(presents_at_next_wait, 2);  // the first frame, then the one after the click
}

TEST_F(FormTest, MessageBoxIsModalAndTheFocusComesBack) {
  Form& form = test_form();
  form.get<CommandButton>("cmdFirst").on_click = [this] { app.message_box("Saved.", 0, "Note"); };
  std::string shown;
  backend.alt('f').then([&] { shown = backend.frame_text(); }).key(Key::kEnter);
  backend.then([&form] { EXPECT_EQ(form.focused()->name(), "cmdFirst"); form.hide(); }).key(Key::kF12);
  form.show();
  EXPECT_NE(shown.find("Saved."), std::string::npos) << shown;
  EXPECT_NE(shown.find(" Note "), std::string::npos) << shown;
}

// Rows break at line ends and at blanks within 60 characters; no character of the text is
// lost where a row breaks and a row that fits takes no empty row after it.
TEST_F(FormTest, MessageBoxRowsKeepEveryCharacterOfTheText) {
  const auto rows_of = [this](const std::string& text) {
    const std::unique_ptr<Form> box = make_message_box(app, text, "Note", 25, 80);
    std::vector<std::string> rows;
    for (const Control* control : box->controls()) {
      if (control->name().rfind("Text", 0) == 0) rows.push_back(control->caption());
    }
    return rows;
  };
  const std::string a60(60, 'A');
  EXPECT_EQ(rows_of(a60), (std::vector<std::string>{a60}));
  EXPECT_EQ(rows_of(a60 + " " + std::string(59, 'B') + "C\nD"),
            (std::vector<std::string>{a60, std::string(59, 'B') + "C", "D"}));
  EXPECT_EQ(rows_of("one two\r\n\rthree"), (std::vector<std::string>{"one two", "", "three"}));
}

TEST_F(FormTest, AClickFocusesAndPressesTheButtonUnderIt) {
  Form& form = test_form();
  form.get<CommandButton>("cmdThird").on_click = [&form] { form.hide(); };
  backend.click(2, 25);
  form.show();
  EXPECT_EQ(form.focused()->name(), "cmdThird");
}

TEST_F(FormTest, AClickThatFocusesATextBoxKeepsWhatFocusGainedSelected) {
  Form& form = test_form();
  TextBox& box = form.get<TextBox>("txtName");
  box.set_text("*.*");
  box.on_focus_gained = [&box] {
    box.set_selection_start(0);
    box.set_selection_length(static_cast<int>(box.text().size()));
  };
  backend.key(Key::kTab).click(0, 9).then([&box] {
    EXPECT_EQ(box.selection_length(), 3);
  }).click(0, 9).then([&box, &form] {
    EXPECT_EQ(box.selection_length(), 0);  // a click in the focused box places the caret
    form.hide();
  }).key(Key::kF12);
  form.show();
}

// The first click on a text box while a button had the focus only moved the focus: the
// caret stayed where it was until a second click.
TEST_F(FormTest, TheClickThatFocusesATextBoxAlsoPlacesItsCaret) {
  Form& form = test_form();
  TextBox& box = form.get<TextBox>("txtName");
  box.set_text("abcdef");
  backend.key(Key::kTab).click(0, 12).then([&] {
    EXPECT_EQ(form.focused(), &box);
    EXPECT_EQ(box.selection_start(), 4);
    EXPECT_EQ(log, (Log{"focus txtName", "focus cmdFirst", "focus txtName"}));
    form.hide();
  }).key(Key::kF12);
  form.show();
}

// The file-name box's selection stayed drawn after the focus had gone to a list, so two
// controls seemed to have the focus.
TEST_F(FormTest, ATextBoxDrawsItsSelectionOnlyWhileItHasTheFocus) {
  Form& form = test_form();
  form.set_visible(true);
  TextBox& box = form.get<TextBox>("txtName");
  box.set_text("*.*");
  box.set_focus();
  box.set_selection_length(3);
  auto back_at_box = [&form] {
    Screen screen(25, 80);
    form.paint_all(screen);
    return screen.at(0, 8).back;
  };
  EXPECT_EQ(back_at_box(), kBlack) << "selected while focused";
  form.get<CommandButton>("cmdFirst").set_focus();
  EXPECT_EQ(back_at_box(), kLightGrey) << "not drawn without the focus";
  EXPECT_EQ(box.selection_length(), 3) << "the selection itself stays";
}

TEST_F(FormTest, PanelControlsAreDrawnInsideItsBorder) {
  Form& form = test_form();
  Screen screen(25, 80);
  form.set_visible(true);
  form.paint_all(screen);
  // The panel's interior starts one cell inside its frame at row 9: the button's face is
  // on row 10 from column 21.
  EXPECT_EQ(screen.row_bytes(10).substr(21, 12), "[  Inside  ]");
  EXPECT_EQ(screen.at(9, 0).byte, 0xDA);
}

}  // namespace
}  // namespace forms
