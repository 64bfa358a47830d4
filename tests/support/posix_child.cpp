#include "support/posix_child.hpp"

#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "support/run_program.hpp"

namespace sumgrid::testing {

pid_t start_sumgrid(int in, int out, int err, bool terminal_session,
                    const std::vector<std::string>& arguments) {
  const std::string path = sumgrid_path();
  // Built before the fork: the child may not allocate.
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: only async-signal-safe calls from here on.
  if (terminal_session) {
    setsid();
    ioctl(in, TIOCSCTTY, 0);
  }
  if (in < 0) {
    close(0);
  } else {
    dup2(in, 0);
  }
  dup2(out, 1);
  dup2(err, 2);
  close_range(3, ~0U, 0);  // an inherited pipe end would keep EOF from coming
  execv(path.c_str(), argv.data());
  _exit(127);
}

std::optional<int> wait_for_end(pid_t child, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) return status;
    if (ended == -1 || std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace sumgrid::testing
