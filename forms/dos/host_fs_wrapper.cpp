/*
 * Forwards each HostFs call to the inner file system after asking before_call by name. A nonzero
 * answer is returned at once, so the out-parameters stay unset and the inner file system sees
 * nothing; with 0, the arguments and the inner result pass through unchanged. The names given are
 * the method names, so a path call and its directory-relative twin, such as "open" and "openat",
 * can be told apart. The wrapper only refers to the inner object, which must outlive it.
 */
#include "forms/dos/host_fs_wrapper.h"

namespace forms {

int HostFsWrapper::open(const std::string& path, int flags, mode_t mode, int& fd) {
  // An override that answers EACCES for "open" makes this return EACCES with `fd` unchanged; one
  // that answers 0 lets the inner open decide.
  if (const int error = before_call("open")) return error;
  return inner_.open(path, flags, mode, fd);
}

int HostFsWrapper::close(int fd) {
  // When the hook fails this call the inner close does not run, so the descriptor stays open
  // below, unlike a real close that reports an error.
  if (const int error = before_call("close")) return error;
  return inner_.close(fd);
}

int HostFsWrapper::pread(int fd, void* buffer, size_t count, off_t offset, size_t& got) {
  if (const int error = before_call("pread")) return error;
  return inner_.pread(fd, buffer, count, offset, got);
}

int HostFsWrapper::pwrite(int fd, const void* buffer, size_t count, off_t offset, size_t& written) {
  // A failure from the hook means that no byte of this call was written. In a loop such as
  // write_fully's the hook is asked again for each piece, so a later piece can fail after earlier
  // ones have landed.
  if (const int error = before_call("pwrite")) return error;
  return inner_.pwrite(fd, buffer, count, offset, written);
}

int HostFsWrapper::fstat(int fd, struct stat& info) {
  if (const int error = before_call("fstat")) return error;
  return inner_.fstat(fd, info);
}

int HostFsWrapper::birth_time(int fd, struct timespec& born) {
  // ENODATA from the hook looks to the caller just like a file system that keeps no birth times.
  if (const int error = before_call("birth_time")) return error;
  return inner_.birth_time(fd, born);
}

int HostFsWrapper::lseek(int fd, off_t offset, int whence, off_t& position) {
  if (const int error = before_call("lseek")) return error;
  return inner_.lseek(fd, offset, whence, position);
}

int HostFsWrapper::stat(const std::string& path, struct stat& info) {
  if (const int error = before_call("stat")) return error;
  return inner_.stat(path, info);
}

int HostFsWrapper::lstat(const std::string& path, struct stat& info) {
  if (const int error = before_call("lstat")) return error;
  return inner_.lstat(path, info);
}

int HostFsWrapper::access(const std::string& path, int mode) {
  if (const int error = before_call("access")) return error;
  return inner_.access(path, mode);
}

int HostFsWrapper::fsync(int fd) {
  // Asked once per call from above: repeats that the inner file system makes after EINTR do not
  // come back through here.
  if (const int error = before_call("fsync")) return error;
  return inner_.fsync(fd);
}

int HostFsWrapper::ftruncate(int fd, off_t length) {
  if (const int error = before_call("ftruncate")) return error;
  return inner_.ftruncate(fd, length);
}

int HostFsWrapper::fchmod(int fd, mode_t mode) {
  if (const int error = before_call("fchmod")) return error;
  return inner_.fchmod(fd, mode);
}

int HostFsWrapper::fchown(int fd, uid_t owner, gid_t group) {
  if (const int error = before_call("fchown")) return error;
  return inner_.fchown(fd, owner, group);
}

int HostFsWrapper::set_blocking(int fd) {
  if (const int error = before_call("set_blocking")) return error;
  return inner_.set_blocking(fd);
}

int HostFsWrapper::rename(const std::string& from, const std::string& to) {
  if (const int error = before_call("rename")) return error;
  return inner_.rename(from, to);
}

int HostFsWrapper::unlink(const std::string& path) {
  if (const int error = before_call("unlink")) return error;
  return inner_.unlink(path);
}

int HostFsWrapper::link_open_file(int fd, const std::string& path) {
  // The inner object may carry this out through its own link_open_file_at, as RealHostFs does;
  // that inner step is not announced, so the hook hears "link_open_file" alone.
  if (const int error = before_call("link_open_file")) return error;
  return inner_.link_open_file(fd, path);
}

int HostFsWrapper::readlink(const std::string& path, std::string& target) {
  if (const int error = before_call("readlink")) return error;
  return inner_.readlink(path, target);
}

int HostFsWrapper::list_directory(const std::string& path, std::vector<HostDirEntry>& entries) {
  // The hook can fail the listing only as a whole, before it starts; single entries do not pass
  // through it.
  if (const int error = before_call("list_directory")) return error;
  return inner_.list_directory(path, entries);
}

int HostFsWrapper::current_directory(std::string& path) {
  if (const int error = before_call("current_directory")) return error;
  return inner_.current_directory(path);
}

int HostFsWrapper::mkdir(const std::string& path, mode_t mode) {
  if (const int error = before_call("mkdir")) return error;
  return inner_.mkdir(path, mode);
}

int HostFsWrapper::openat(int dir, const std::string& name, int flags, mode_t mode, int& fd) {
  // The name does not tell what the open is for: reading, writing and creating all arrive as
  // "openat". A wrapper that must tell them apart by `flags` has to override this method itself.
  if (const int error = before_call("openat")) return error;
  return inner_.openat(dir, name, flags, mode, fd);
}

int HostFsWrapper::fstatat(int dir, const std::string& name, struct stat& info, int flags) {
  if (const int error = before_call("fstatat")) return error;
  return inner_.fstatat(dir, name, info, flags);
}

int HostFsWrapper::accessat(int dir, const std::string& name, int mode) {
  if (const int error = before_call("accessat")) return error;
  return inner_.accessat(dir, name, mode);
}

int HostFsWrapper::readlinkat(int dir, const std::string& name, std::string& target) {
  if (const int error = before_call("readlinkat")) return error;
  return inner_.readlinkat(dir, name, target);
}

int HostFsWrapper::renameat(int from_dir, const std::string& from, int to_dir, const std::string& to) {
  // One question covers both directories; on an error neither name has changed.
  if (const int error = before_call("renameat")) return error;
  return inner_.renameat(from_dir, from, to_dir, to);
}

int HostFsWrapper::unlinkat(int dir, const std::string& name, int flags) {
  if (const int error = before_call("unlinkat")) return error;
  return inner_.unlinkat(dir, name, flags);
}

int HostFsWrapper::link_open_file_at(int fd, int dir, const std::string& name) {
  if (const int error = before_call("link_open_file_at")) return error;
  return inner_.link_open_file_at(fd, dir, name);
}

int HostFsWrapper::list_directory_at(int dir, std::vector<HostDirEntry>& entries) {
  // The descriptor that RealHostFs opens and closes for the listing is its own affair: the hook
  // hears no "openat" or "close" for it.
  if (const int error = before_call("list_directory_at")) return error;
  return inner_.list_directory_at(dir, entries);
}

}  // namespace forms
