#include "editor/load_record.h"

#include "editor/korvex_form.h"

namespace korvex {

std::string host_path_of(KorvexForm& window, const std::string& dos_name) {
  return window.app().dos().host_path_for_file(dos_name);
}

const LoadRecord* current_load(const KorvexForm& window) {
  const auto& record = window.load_record;
  if (!record || record->hold_filename != window.hold_filename->caption()) return nullptr;
  return &*record;
}

std::string host_path_for_loaded_file(KorvexForm& window) {
  const LoadRecord* record = current_load(window);
  if (record == nullptr) return host_path_of(window, window.hold_filename->caption());
  const auto there = window.app().files().identity_at(record->host_path);
  if (!there || there->same_file(record->identity)) return record->host_path;
  const std::string resolved = host_path_of(window, record->name_resolved);
  return window.app().files().identity_at(resolved) ? resolved : record->host_path;
}

}  // namespace korvex
