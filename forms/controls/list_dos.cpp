/*
 * Finds a list's file system through its form and that form's application, checking for the form
 * first.
 */
#include "forms/controls/list_dos.h"

#include "forms/controls/app.h"
#include "forms/controls/form.h"
#include "forms/core/errors.h"

namespace forms {

DosFileSystem& dos_of(const Control& list) {
  if (list.form() == nullptr) raise_error(kIllegalFunctionCall);
  return list.form()->app().dos();
}

}  // namespace forms
