/*
 * Turns run-time error numbers into message text and host errno values into those numbers, and
 * throws them as exceptions. A host failure passes through the errno mapping first, so it ends as
 * the same RuntimeError that a directly raised number gives. RuntimeError copies its message when
 * built; UntrappedError looks it up when asked.
 */
#include "forms/core/errors.h"

#include <cerrno>
#include <utility>

namespace forms {

std::string_view error_message(int number) {
  switch (number) {
    case kIllegalFunctionCall: return "Illegal function call";
    case kOutOfMemory: return "Out of memory";
    case kBadFileNameOrNumber: return "Bad file name or number";
    case kFileNotFound: return "File not found";
    case kDeviceIoError: return "Device I/O error";
    case kDiskFull: return "Disk full";
    case kBadFileName: return "Bad file name";
    case kDeviceUnavailable: return "Device unavailable";
    case kPermissionDenied: return "Permission denied";
    case kPathFileAccessError: return "Path/File access error";
    case kPathNotFound: return "Path not found";
    default: return "Unprintable error";
  }
}

int error_number_for_errno(int error) {
  switch (error) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ELOOP: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kDiskFull;
    case ENOMEM: return kOutOfMemory;
    case ENAMETOOLONG:
    case EILSEQ:
    case EINVAL: return kBadFileName;
    case EBADF: return kBadFileNameOrNumber;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return kDeviceUnavailable;
    case EISDIR:
    case EEXIST:
    case EBUSY:
    case EAGAIN:
    case EMFILE:
    case ENFILE:
    case EXDEV: return kPathFileAccessError;
    // EIO has no case of its own and lands here. So would 0, so a caller must know that the call
    // failed before mapping its errno.
    default: return kDeviceIoError;
  }
}

RuntimeError::RuntimeError(int number, std::string note)
    : std::runtime_error(std::string(error_message(number))), number_(number), note_(std::move(note)) {}

void raise_error(int number) { throw RuntimeError(number); }

void raise_errno(int error, std::string note) { throw RuntimeError(error_number_for_errno(error), std::move(note)); }

UntrappedError::UntrappedError(int number) : number_(number) {}

// Handing out data() as a C string works because every message is a string literal: it ends in a
// null and outlives the exception.
const char* UntrappedError::what() const noexcept { return error_message(number_).data(); }

}  // namespace forms
