#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Run-time errors: a number and its message text, raised as one exception type.
namespace forms {

enum ErrorNumber : int {
  kIllegalFunctionCall = 5,
  kOutOfMemory = 7,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kBadFileName = 64,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// The message text of an error number ("Illegal function call"); "Unprintable error" for a
// number outside the table.
std::string_view error_message(int number);

// The run-time error number for a host errno value; every errno maps to one of the table.
int error_number_for_errno(int error);

// A note, when given, tells what the failure left behind ("... is now longer than before");
// it is shown after the message.
class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(int number, std::string note = {});
  int number() const noexcept { return number_; }
  std::string_view message() const noexcept { return error_message(number_); }
  const std::string& note() const noexcept { return note_; }

 private:
  int number_;
  std::string note_;
};

[[noreturn]] void raise_error(int number);
[[noreturn]] void raise_errno(int error, std::string note = {});

// Runs one step and clears any run-time error it raises, as a handler that resumes at the
// next statement would. Returns false when the step was abandoned.
template <class Step>
bool resume_next(Step&& step) {
  try {
    step();
    return true;
  } catch (const RuntimeError&) {
    return false;
  }
}

// A run-time error that left an event handler without being trapped there. The event loop
// raises it in place of the error; it is not a RuntimeError, so no trap set outside the
// event handler catches it, and it ends the program with the message of the error.
class UntrappedError : public std::exception {
 public:
  explicit UntrappedError(int number);
  int number() const noexcept { return number_; }
  const char* what() const noexcept override;

 private:
  int number_;
};

}  // namespace forms
