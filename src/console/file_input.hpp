// A stream buffer that reads a C stream in large blocks, for the option
// modes: a file of a million puzzles is read at the speed of fread, on every
// platform, without the per-character cost of a synchronised std::cin.
#pragma once

#include <array>
#include <cerrno>
#include <cstdio>
#include <streambuf>

namespace sumgrid {

class FileInput final : public std::streambuf {
 public:
  // Reads `file` from where it stands; the caller keeps it open meanwhile and
  // closes it. A read error (a folder given as a file, a failing disk) ends
  // the input as the end of the file would, and error() then tells it.
  explicit FileInput(std::FILE* file) : file_(file) {}

  // The error number of a failed read, or 0.
  int error() const { return error_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    errno = 0;
    const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (got == 0) {
      if (std::ferror(file_) != 0) error_ = errno != 0 ? errno : EIO;
      return traits_type::eof();
    }
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::FILE* file_;
  int error_ = 0;
  std::array<char, std::size_t{1} << 16> buffer_{};
};

}  // namespace sumgrid
