#include "editor/load_record.h"

#include "editor/korvex_form.h"

namespace korvex {

std::string host_path_of(KorvexForm& window, const std::string& dos_name) {
  return window.app().dos().host_path_for_file(dos_name);
}

const LoadRecord* current_load(const KorvexForm& window) {
  const auto& record = window.load_record();
  if (!record || record->hold_filename != window.hold_filename->caption()) return nullptr;
  return &*record;
}

std::string host_path_for_loaded_file(KorvexForm& window) {
  const LoadRecord* record = current_load(window);
  return record != nullptr ? record->host_path : host_path_of(window, window.hold_filename->caption());
}

}  // namespace korvex
