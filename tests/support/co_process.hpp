// sumgrid started as a co-process: the test writes to its standard input
// through a pipe and reads its standard output and standard error, both on one
// pipe in the order they were written, each read with a deadline so that a
// program that fails to answer fails the test instead of hanging it. On POSIX
// systems and on Windows alike.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sumgrid::testing {

class CoProcess {
 public:
  // Starts the program with `arguments` after its name; started() tells
  // whether it could be.
  explicit CoProcess(const std::vector<std::string>& arguments);
  // Ends the program if it is still running.
  ~CoProcess();
  CoProcess(const CoProcess&) = delete;
  CoProcess& operator=(const CoProcess&) = delete;

  bool started() const;

  // Writes all of `text` to the program's standard input; false when it
  // could not.
  bool write(const std::string& text);

  // The output up to and including the next line feed, once the program has
  // written it; nothing when no whole line came within `limit` (what came is
  // kept for the next call).
  std::optional<std::string> read_line(std::chrono::milliseconds limit);

  // Closes the program's standard input: the end of its input.
  void close_input();

  // The program's exit status once it has ended; nothing if it is still
  // running after `limit`.
  std::optional<int> wait(std::chrono::milliseconds limit);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  std::string pending_;  // read, not yet returned
};

}  // namespace sumgrid::testing
