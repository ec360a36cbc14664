/*
 * Creates a uniquely named directory, builds fixtures under it and deletes the tree on
 * destruction. The constructor sets path_, from which file() forms the paths that write() and
 * make_directory() use. The free functions take complete paths and need no TempDir.
 */
#include "tests/support/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace korvex_test {

TempDir::TempDir(std::string_view prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + std::string(prefix) + "-XXXXXX";
  // mkdtemp overwrites the six X's in place, so pattern holds the real name only after this call.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code, a failed removal is not thrown out of the destructor, which would end the
  // program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view relative) const { return path_ + "/" + std::string(relative); }

std::string TempDir::write(std::string_view relative, std::string_view bytes) const {
  const std::string full = file(relative);
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + full);
  return full;
}

std::string TempDir::make_directory(std::string_view relative) const {
  const std::string full = file(relative);
  std::filesystem::create_directories(full);
  return full;
}

std::optional<std::string> file_bytes(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return std::nullopt;  // a dangling link too
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream contents;
  // An empty file sets failbit on contents, yet str() still returns "", distinct from nullopt.
  contents << in.rdbuf();
  return contents.str();
}

std::string read_file(const std::string& path) {
  std::optional<std::string> contents = file_bytes(path);
  if (!contents) throw std::runtime_error("cannot read " + path + ": there is no such file");
  return *std::move(contents);
}

bool file_exists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a dangling link gives true here but nullopt from file_bytes().
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace korvex_test
