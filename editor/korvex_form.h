#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/caret_history.h"
#include "editor/file_compare.h"
#include "editor/edit_history.h"
#include "editor/find_request.h"
#include "editor/load_record.h"
#include "forms/controls/app.h"
#include "forms/controls/command_button.h"
#include "forms/controls/form.h"
#include "forms/controls/label.h"
#include "forms/controls/text_box.h"

// The main window `Korvex` as stored: the form and its 33 controls in control-list order.
// The window's handlers address the controls through these members; other modules reach
// them by name through the run time.
namespace korvex {

class KorvexForm : public forms::Form {
 public:
  explicit KorvexForm(forms::App& app);

  forms::CommandButton* open_file_bt;
  forms::CommandButton* exit_bt;
  forms::TextBox* text1;
  forms::Label* Label1;
  forms::Label* ansi_code;
  forms::Label* key_display;
  forms::Label* Label2;
  forms::Label* file_size;
  forms::CommandButton* PREV_BT;
  forms::CommandButton* next_bt;
  forms::CommandButton* save_bt;
  forms::Label* Label3;
  forms::Label* Label4;
  forms::CommandButton* save;
  forms::Label* Label5;
  forms::Label* start_byte;
  forms::Label* end_byte;
  forms::Label* Label6;
  forms::Label* Label7;
  forms::Label* hold_filename;
  forms::Label* Label8;
  forms::Label* amount;
  forms::CommandButton* new_bt;
  forms::Label* Label9;
  forms::Label* Label10;
  forms::Label* stat;
  forms::Label* Label11;
  forms::Label* byte_in_mem;
  forms::Label* Label12;
  forms::Label* hex_ouput;
  forms::Label* oct_output;
  forms::Label* Label13;
  forms::Label* Label14;

  // The block's steps for undo and redo, and the clock that times its runs of keys.
  EditHistory history;
  std::function<EditHistory::Time()> clock = std::chrono::steady_clock::now;

  // The last search of Find, which F3 and Shift+F3 repeat, and where its last match starts
  // in the host file it searched: they step on from there.
  std::optional<FindRequest> last_find;
  struct Match {
    std::string host_path;
    std::int64_t position = 0;
  };
  std::optional<Match> last_match;
  std::string last_replacement;  // what Replace last put in, as typed

  // The file F6 chose to compare the open file with; none while nothing is compared.
  std::optional<CompareRecord> compare_record;

  // The last load's host file, its identity and its block as read; not part of the stored
  // design. Setting it marks text1's bytes that differ from that block.
  // Shared, so that keeping a picture of the window costs no copy of it.
  const LoadRecord* load_record() const { return load_record_.get(); }
  const std::shared_ptr<const LoadRecord>& shared_load_record() const { return load_record_; }
  void set_load_record(std::shared_ptr<const LoadRecord> record);
  void set_load_record(LoadRecord record) { set_load_record(std::make_shared<const LoadRecord>(std::move(record))); }

  // Where the caret was before each jump to a position, for Alt+Left.
  CaretHistory caret_history;

  // Opened with --read-only: files are opened for reading alone and Save writes nothing.
  bool read_only = false;

 private:
  void bind_handlers();
  bool take_shortcut(const forms::Event& event);

  std::shared_ptr<const LoadRecord> load_record_;
};

// The name under which the run time loads the window, and its stored design.
inline constexpr const char* kKorvexFormName = "Korvex";
std::unique_ptr<forms::Form> load_korvex_form(forms::App& app);

// The banner and the ruler, the window's two long captions.
inline constexpr const char* kBanner = "K O R V E X      B Y       C O R N E L I U S      V A R G A";
inline constexpr const char* kRuler = "1234567890123456789012345678901234567890123456789012345678901234567890";

}  // namespace korvex
