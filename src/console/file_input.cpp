#include "file_input.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace sumgrid {
namespace {

#ifdef _WIN32
// The C runtime's descriptors: _read makes one ReadFile call, which on a pipe
// or a console returns what is there rather than waiting for the whole count.
int open_binary(const char* path) { return _open(path, _O_RDONLY | _O_BINARY); }
long read_some(int fd, char* into, std::size_t size) {
  return _read(fd, into, static_cast<unsigned>(size));
}
int close_file(int fd) { return _close(fd); }
// What kind of file `fd` reads, as _fstat's st_mode type bits say.
int file_type(int fd) {
  struct _stat64 status {};
  return _fstat64(fd, &status) == 0 ? (status.st_mode & _S_IFMT) : 0;
}
constexpr int kRegular = _S_IFREG;
constexpr int kDirectory = _S_IFDIR;
constexpr int kStandardInput = 0;
#else
int open_binary(const char* path) { return open(path, O_RDONLY | O_CLOEXEC); }
long read_some(int fd, char* into, std::size_t size) {
  ssize_t got = 0;
  do {
    got = read(fd, into, size);
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}
int close_file(int fd) { return close(fd); }
// What kind of file `fd` reads, as fstat's st_mode type bits say.
int file_type(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 ? static_cast<int>(status.st_mode & S_IFMT) : 0;
}
constexpr int kRegular = S_IFREG;
constexpr int kDirectory = S_IFDIR;
constexpr int kStandardInput = STDIN_FILENO;
#endif

}  // namespace

FileInput::FileInput(const std::string& path, std::function<void()> before_waiting)
    : before_waiting_(std::move(before_waiting)) {
  if (path == "-") {
    descriptor_ = kStandardInput;
  } else {
    errno = 0;
    descriptor_ = open_binary(path.c_str());
    owned_ = descriptor_ != -1;
    if (descriptor_ == -1) {
      error_ = errno != 0 ? errno : EIO;
      ended_ = true;
      return;
    }
  }
  const int type = file_type(descriptor_);
  may_wait_ = type != kRegular;
  if (type == kDirectory) {
    // Known before anything is read, so that a mode never starts on it.
    error_ = EISDIR;
    ended_ = true;
  }
}

FileInput::~FileInput() {
  // Nothing was written through it: a failed close loses nothing.
  if (owned_) static_cast<void>(close_file(descriptor_));
}

FileInput::int_type FileInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (ended_) return traits_type::eof();
  if (may_wait_ && before_waiting_) before_waiting_();
  errno = 0;
  const long got = read_some(descriptor_, buffer_.data(), buffer_.size());
  if (got <= 0) {
    // One end of input ends it for good: at a terminal, one Ctrl-D (Ctrl-Z on
    // Windows) is enough, and nothing is read after it.
    ended_ = true;
    if (got < 0) error_ = errno != 0 ? errno : EIO;
    return traits_type::eof();
  }
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return traits_type::to_int_type(*gptr());
}

}  // namespace sumgrid
