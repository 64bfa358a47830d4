#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "wait.hpp"

namespace sumgrid {
namespace {

constexpr const char kPrompt[] = "Press any key to continue . . . ";
constexpr std::array kEndingSignals = {SIGINT, SIGHUP, SIGQUIT, SIGTERM};

// A signal handler can reach nothing but static storage, so the terminal's
// saved settings live here for the length of one wait. Written before the
// handlers are installed and only read after.
struct TerminalState {
  int fd;
  termios settings;
};
TerminalState g_saved{};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

extern "C" void restore_and_reraise(int signal_number) {
  // tcsetattr, signal and raise are async-signal-safe. The signal is blocked
  // while this handler runs, so the raised one is delivered, with its default
  // action, as soon as the handler returns.
  tcsetattr(g_saved.fd, TCSANOW, &g_saved.settings);
  static_cast<void>(std::signal(signal_number, SIG_DFL));
  static_cast<void>(std::raise(signal_number));
}

void write_all(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, text, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the prompt is a courtesy: the wait goes on without it
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

// The terminal is written through standard input's own descriptor when it was
// opened for writing too (as login terminals are), else through its name.
// Returns the descriptor and whether the caller must close it.
std::pair<int, bool> terminal_for_writing(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1 && (flags & O_ACCMODE) != O_RDONLY) return {fd, false};
  std::array<char, 256> name{};
  if (ttyname_r(fd, name.data(), name.size()) != 0) return {-1, false};
  const int out = open(name.data(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  return {out, out != -1};
}

}  // namespace

void wait_for_key() {
  const int fd = STDIN_FILENO;
  if (isatty(fd) == 0) return;
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) return;
  g_saved = {fd, saved};

  struct sigaction handler {};
  handler.sa_handler = restore_and_reraise;
  sigemptyset(&handler.sa_mask);
  for (const int s : kEndingSignals) sigaddset(&handler.sa_mask, s);
  std::array<struct sigaction, kEndingSignals.size()> previous{};
  for (std::size_t k = 0; k < kEndingSignals.size(); ++k) {
    sigaction(kEndingSignals[k], &handler, &previous[k]);
  }

  // One key, unechoed, no Enter needed; the interrupt key keeps its meaning.
  // TCSAFLUSH drops whatever was typed before the prompt.
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSAFLUSH, &raw) == 0) {
    const auto [out, owned] = terminal_for_writing(fd);
    if (out != -1) write_all(out, kPrompt, std::strlen(kPrompt));
    char key = 0;
    ssize_t n = 0;
    do {
      n = read(fd, &key, 1);
    } while (n < 0 && errno == EINTR);
    if (out != -1) write_all(out, "\n", 1);
    if (owned) close(out);
    // Flushing again drops the rest of a key that sends several bytes.
    tcsetattr(fd, TCSAFLUSH, &saved);
  }

  for (std::size_t k = 0; k < kEndingSignals.size(); ++k) {
    sigaction(kEndingSignals[k], &previous[k], nullptr);
  }
}

}  // namespace sumgrid
