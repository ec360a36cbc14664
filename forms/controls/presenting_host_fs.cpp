/*
 * Passes host file calls on through before(), which stands in front of each one and hands back the
 * object that does the work. Arguments go on as they came, and the int result returns to the
 * caller untouched. What a call finds out travels by reference, so it lands directly in the
 * caller's variable. A call added here has to go through before() too, or it would run without the
 * step.
 */
#include "forms/controls/presenting_host_fs.h"

namespace forms {

int PresentingHostFs::open(const std::string& path, int flags, mode_t mode, int& fd) {
  return before().open(path, flags, mode, fd);
}
int PresentingHostFs::close(int fd) { return before().close(fd); }
// How much was read comes back in `got`, apart from the int result, so a short read can be told
// from a failed one.
int PresentingHostFs::pread(int fd, void* buffer, size_t count, off_t offset, size_t& got) {
  return before().pread(fd, buffer, count, offset, got);
}
int PresentingHostFs::pwrite(int fd, const void* buffer, size_t count, off_t offset, size_t& written) {
  return before().pwrite(fd, buffer, count, offset, written);
}
int PresentingHostFs::lseek(int fd, off_t offset, int whence, off_t& position) {
  return before().lseek(fd, offset, whence, position);
}
int PresentingHostFs::fstat(int fd, struct stat& info) { return before().fstat(fd, info); }
int PresentingHostFs::stat(const std::string& path, struct stat& info) { return before().stat(path, info); }
int PresentingHostFs::lstat(const std::string& path, struct stat& info) { return before().lstat(path, info); }
int PresentingHostFs::access(const std::string& path, int mode) { return before().access(path, mode); }
// A sync can block until the device has written, so the step has to be finished before this call
// starts.
int PresentingHostFs::fsync(int fd) { return before().fsync(fd); }
int PresentingHostFs::ftruncate(int fd, off_t length) { return before().ftruncate(fd, length); }
int PresentingHostFs::fchmod(int fd, mode_t mode) { return before().fchmod(fd, mode); }
int PresentingHostFs::fchown(int fd, uid_t owner, gid_t group) { return before().fchown(fd, owner, group); }
int PresentingHostFs::set_blocking(int fd) { return before().set_blocking(fd); }
int PresentingHostFs::rename(const std::string& from, const std::string& to) { return before().rename(from, to); }
int PresentingHostFs::unlink(const std::string& path) { return before().unlink(path); }
int PresentingHostFs::link_open_file(int fd, const std::string& path) { return before().link_open_file(fd, path); }
int PresentingHostFs::readlink(const std::string& path, std::string& target) {
  return before().readlink(path, target);
}
int PresentingHostFs::list_directory(const std::string& path, std::vector<HostDirEntry>& entries) {
  return before().list_directory(path, entries);
}
int PresentingHostFs::current_directory(std::string& path) { return before().current_directory(path); }

}  // namespace forms
