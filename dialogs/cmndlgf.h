#pragma once

#include <memory>

#include "forms/app.h"
#include "forms/form.h"

// The form module of the common dialogs: the form frmCmnDlg with its File panel.
namespace korvex {

inline constexpr const char* kCmnDlgFormName = "frmCmnDlg";
std::unique_ptr<forms::Form> load_frmCmnDlg(forms::App& app);

}  // namespace korvex
