/*
 * Runs a child program over two pipes, one feeding its standard input and one bringing back what
 * it prints, written once for Win32 handles and once for POSIX descriptors. The constructor makes
 * the pipes, starts the child and closes the child's ends in this process. read_line() collects
 * chunks in pending_ and cuts lines from them, while wait() notes in Parts that the child has
 * ended, which tells the destructor not to kill it. A child that reads to the end of its input
 * needs close_input() before wait().
 */
#include "support/co_process.hpp"

#include <array>
#include <thread>

#include "support/run_program.hpp"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "support/posix_child.hpp"
#endif

namespace sumgrid::testing {

using Clock = std::chrono::steady_clock;

#ifdef _WIN32

struct CoProcess::Parts {
  HANDLE to_child = nullptr;    // its standard input, our end
  HANDLE from_child = nullptr;  // its standard output and error, our end
  // Its handles are valid only when `started` is true.
  PROCESS_INFORMATION process{};
  bool started = false;
  bool ended = false;
};

CoProcess::CoProcess(const std::vector<std::string>& arguments) : parts_(new Parts) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE child_in = nullptr;
  HANDLE child_out = nullptr;
  // An early return leaves `started` false; the destructor still closes the ends already stored.
  if (CreatePipe(&child_in, &parts_->to_child, &inheritable, 0) == 0) return;
  if (CreatePipe(&parts_->from_child, &child_out, &inheritable, 0) == 0) {
    CloseHandle(child_in);
    return;
  }
  // Both pipes were made inheritable for the child's sake, but our ends must not go with them: a
  // child holding a copy of to_child would never see its own input end.
  SetHandleInformation(parts_->to_child, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(parts_->from_child, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_in;
  startup.hStdOutput = child_out;
  startup.hStdError = child_out;
  const std::string program = sumgrid_path();
  std::string command_line = '"' + program + '"';
  for (const std::string& argument : arguments) command_line += " \"" + argument + '"';
  parts_->started = CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                                   nullptr, nullptr, &startup, &parts_->process) != 0;
  // Only the child may hold these ends, or the end of its output never comes.
  CloseHandle(child_in);
  CloseHandle(child_out);
}

CoProcess::~CoProcess() {
  close_input();
  if (parts_->started) {
    if (!parts_->ended) TerminateProcess(parts_->process.hProcess, 1);
    // TerminateProcess only begins the ending, so wait for it before closing the handles.
    WaitForSingleObject(parts_->process.hProcess, INFINITE);
    CloseHandle(parts_->process.hProcess);
    CloseHandle(parts_->process.hThread);
  }
  if (parts_->from_child != nullptr) CloseHandle(parts_->from_child);
}

bool CoProcess::started() const { return parts_->started; }

bool CoProcess::write(const std::string& text) {
  DWORD written = 0;
  return parts_->to_child != nullptr &&
         WriteFile(parts_->to_child, text.data(), static_cast<DWORD>(text.size()), &written,
                   nullptr) != 0 &&
         written == text.size();
}

std::optional<std::string> CoProcess::read_line(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (pending_.find('\n') == std::string::npos) {
    DWORD available = 0;
    // Looks before reading, since ReadFile on an empty pipe would block past the deadline. It
    // fails once the child's end is closed and the pipe is drained, which ends the loop.
    if (PeekNamedPipe(parts_->from_child, nullptr, 0, nullptr, &available, nullptr) == 0) break;
    if (available == 0) {
      if (Clock::now() > deadline) return std::nullopt;
      Sleep(10);
      continue;
    }
    std::array<char, 4096> buffer{};
    DWORD n = 0;
    if (ReadFile(parts_->from_child, buffer.data(), static_cast<DWORD>(buffer.size()), &n,
                 nullptr) == 0) {
      break;
    }
    pending_.append(buffer.data(), n);
  }
  const auto end = pending_.find('\n');
  if (end == std::string::npos) return std::nullopt;
  std::string line = pending_.substr(0, end + 1);
  pending_.erase(0, end + 1);
  return line;
}

void CoProcess::close_input() {
  if (parts_->to_child != nullptr) CloseHandle(parts_->to_child);
  // Makes a second call harmless and write() return false from now on.
  parts_->to_child = nullptr;
}

std::optional<int> CoProcess::wait(std::chrono::milliseconds limit) {
  if (!parts_->started) return std::nullopt;
  if (WaitForSingleObject(parts_->process.hProcess, static_cast<DWORD>(limit.count())) !=
      WAIT_OBJECT_0) {
    return std::nullopt;
  }
  parts_->ended = true;
  DWORD code = 0;
  GetExitCodeProcess(parts_->process.hProcess, &code);
  return static_cast<int>(code);
}

#else

struct CoProcess::Parts {
  // -1 stands for no descriptor, because 0 is a valid one.
  int to_child = -1;
  int from_child = -1;
  pid_t pid = -1;
  bool ended = false;
};

CoProcess::CoProcess(const std::vector<std::string>& arguments) : parts_(new Parts) {
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  if (pipe(in) != 0) return;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  // If the fork fails, pid is -1 and both of our ends are still stored for the destructor to
  // close.
  parts_->pid = start_sumgrid(in[0], out[1], out[1], false, arguments);
  close(in[0]);
  // While a copy of the writing end stayed open here, read_line() would never see the end of the
  // output.
  close(out[1]);
  parts_->to_child = in[1];
  parts_->from_child = out[0];
}

CoProcess::~CoProcess() {
  close_input();
  // Once wait() has collected the child, its pid may belong to another process, so it must not be
  // signalled. Otherwise waitpid collects the killed child, leaving no zombie.
  if (parts_->pid > 0 && !parts_->ended) {
    kill(parts_->pid, SIGKILL);
    waitpid(parts_->pid, nullptr, 0);
  }
  if (parts_->from_child != -1) close(parts_->from_child);
}

bool CoProcess::started() const { return parts_->pid > 0; }

bool CoProcess::write(const std::string& text) {
  std::size_t done = 0;
  // A pipe may take fewer bytes than offered: if 4 of 10 are taken, the next round offers the 6
  // from offset 4.
  while (parts_->to_child != -1 && done < text.size()) {
    const ssize_t n = ::write(parts_->to_child, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return done == text.size();
}

std::optional<std::string> CoProcess::read_line(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (pending_.find('\n') == std::string::npos) {
    // Worked out anew each round, so that output trickling in cannot stretch the limit: with 500
    // ms, a chunk after 200 ms leaves 300.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd p{parts_->from_child, POLLIN, 0};
    // A timeout and an interrupted poll both go round again; the check above decides whether time
    // is up.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    std::array<char, 4096> buffer{};
    const ssize_t n = read(parts_->from_child, buffer.data(), buffer.size());
    // At the end of the output an unfinished last line stays in pending_ and is not returned.
    if (n <= 0) break;
    pending_.append(buffer.data(), static_cast<std::size_t>(n));
  }
  const auto end = pending_.find('\n');
  if (end == std::string::npos) return std::nullopt;
  // The line feed goes with the line: "a\nbc" gives "a\n" and leaves "bc" for the next call.
  std::string line = pending_.substr(0, end + 1);
  pending_.erase(0, end + 1);
  return line;
}

void CoProcess::close_input() {
  if (parts_->to_child != -1) close(parts_->to_child);
  parts_->to_child = -1;
}

std::optional<int> CoProcess::wait(std::chrono::milliseconds limit) {
  if (parts_->pid <= 0) return std::nullopt;
  // This collects the child, so its status can be had only once; a later call returns nothing.
  const auto status = wait_for_end(parts_->pid, limit);
  if (!status) return std::nullopt;
  parts_->ended = true;
  // An exit with 3 gives 3; an end by a signal gives -1.
  return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

#endif

}  // namespace sumgrid::testing
