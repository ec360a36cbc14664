#include "dialogs/cmndlgf.h"

namespace korvex {

std::unique_ptr<forms::Form> load_frmCmnDlg(forms::App& app) {
  auto form = std::make_unique<forms::Form>(app, kCmnDlgFormName);
  form->set_caption("Common Dialog");
  return form;
}

}  // namespace korvex
