// The input of the option modes: a stream buffer over a file descriptor that
// hands on what one read of the system returns. At a terminal that is the
// line just entered, from a pipe what the writer has written so far: a mode
// can answer a complete puzzle or batch line without waiting for a block to
// fill or for the input to end. A regular file is still read 64 KiB at a
// time, so a file of a million puzzles goes at the speed of the disk.
#pragma once

#include <array>
#include <functional>
#include <streambuf>
#include <string>

namespace sumgrid {

class FileInput final : public std::streambuf {
 public:
  // Reads `path`, or standard input when it is "-"; a named file is opened in
  // binary mode and closed by the destructor. When it cannot be opened,
  // error() says why and the input is empty.
  //
  // `before_waiting` runs before each read of anything but a regular file,
  // whenever what was read before has all been taken: the read may wait for a
  // person or another program, and what has been answered so far should
  // reach them first (the modes flush their output there).
  explicit FileInput(const std::string& path, std::function<void()> before_waiting = {});
  ~FileInput() override;
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  // The error number of a failed open or read, or 0; a folder is known not
  // to be readable (EISDIR) as soon as it is opened. A failed read ends the
  // input as its end would.
  int error() const { return error_; }

  // Whether the file was opened (always, for standard input).
  bool is_open() const { return descriptor_ != -1; }

 protected:
  int_type underflow() override;

 private:
  int descriptor_ = -1;
  bool owned_ = false;    // opened here, so closed here
  bool may_wait_ = true;  // not a regular file
  bool ended_ = false;    // the end came (or a read failed): never read again
  int error_ = 0;
  std::function<void()> before_waiting_;
  std::array<char, std::size_t{1} << 16> buffer_{};
};

}  // namespace sumgrid
