// The final wait, seen from outside: the program runs on a real
// pseudo-terminal (or a pipe) and the test types at it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/named_cases.hpp"
#include "support/posix_child.hpp"
#include "testkit/puzzles.hpp"

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it

using namespace std::chrono_literals;

constexpr const char* kPuzzle = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9\n";
constexpr const char* kGrid = testing::kWorkedOutput;
constexpr const char* kGridOnTerminal =
    "8 | 1 | 6 | 3 | \r\n3 | 5 | 7 | 2 | \r\n4 | 9 | 2 | 6 | \r\n1 | 4 | 5 | 9 | \r\n";
constexpr const char* kPrompt = "Press any key to continue . . . ";

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// sumgrid started on a fresh pseudo-terminal as its controlling terminal, with
// standard input and standard error on it; standard output goes to the
// terminal too, or to a pipe.
class Session {
 public:
  enum class Output { terminal, pipe };

  explicit Session(Output output, const std::vector<std::string>& arguments = {}) {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty");
    tcgetattr(slave_, &initial_);
    int pipe_fds[2] = {-1, -1};
    if (output == Output::pipe && pipe(pipe_fds) != 0) throw std::runtime_error("pipe");
    pid_ = testing::start_sumgrid(slave_, output == Output::pipe ? pipe_fds[1] : slave_, slave_,
                                  /*terminal_session=*/true, arguments);
    if (output == Output::pipe) {
      close(pipe_fds[1]);
      output_pipe_ = pipe_fds[0];
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  ~Session() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
    if (output_pipe_ != -1) close(output_pipe_);
  }

  void type(const std::string& keys) const {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Everything the terminal shows, up to and including `needle`; empty when it
  // does not appear within a few seconds.
  std::string screen_until(const std::string& needle) const { return read_until(master_, needle); }
  std::string pipe_until_closed() const { return read_until(output_pipe_, {}); }

  termios settings() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now;
  }
  const termios& initial_settings() const { return initial_; }

  bool still_running() const { return !testing::wait_for_end(pid_, 0ms).has_value(); }

  // The raw wait status once the program has ended; nothing if it has not
  // within a few seconds.
  std::optional<int> wait_for_end() {
    const auto status = testing::wait_for_end(pid_, 10s);
    reaped_ = status.has_value();
    return status;
  }
  pid_t pid() const { return pid_; }

 private:
  static std::string read_until(int fd, const std::string& needle) {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[256];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) return needle.empty() ? seen : std::string();
      seen.append(buffer, static_cast<std::size_t>(n));
      if (!needle.empty() && seen.find(needle) != std::string::npos) return seen;
    }
    return {};
  }

  int master_ = -1;
  int slave_ = -1;
  int output_pipe_ = -1;
  termios initial_{};
  pid_t pid_ = -1;
  bool reaped_ = false;
};

TEST(Wait, PromptsAfterTheGridAndEndsOnOneKey) {
  Session session(Session::Output::terminal);
  session.type(kPuzzle);
  const std::string screen = session.screen_until(kPrompt);
  ASSERT_NE(screen, "") << "no prompt";
  const auto grid_at = screen.find(kGridOnTerminal);
  ASSERT_NE(grid_at, std::string::npos) << screen;
  EXPECT_LT(grid_at, screen.find(kPrompt));

  const termios waiting = session.settings();
  EXPECT_EQ(waiting.c_lflag & (ICANON | ECHO), 0U) << "the key must count without Enter or echo";
  EXPECT_NE(waiting.c_lflag & ISIG, 0U) << "the interrupt key must keep working";

  session.type("k");  // no Enter
  const auto status = session.wait_for_end();
  ASSERT_TRUE(status) << "still waiting";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(same_settings(session.settings(), session.initial_settings()));
}

TEST(Wait, IgnoresKeysTypedBeforeThePrompt) {
  Session session(Session::Output::terminal);
  session.type(std::string(kPuzzle) + "early");
  ASSERT_NE(session.screen_until(kPrompt), "");
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(session.still_running());
  session.type(" ");
  const auto status = session.wait_for_end();
  ASSERT_TRUE(status) << "still waiting";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST(Wait, ShowsThePromptOnTheTerminalNotInRedirectedOutput) {
  Session session(Session::Output::pipe);
  session.type(kPuzzle);
  ASSERT_NE(session.screen_until(kPrompt), "");
  session.type("k");
  EXPECT_EQ(session.pipe_until_closed(), kGrid);
  const auto status = session.wait_for_end();
  ASSERT_TRUE(status) << "still waiting";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// One end of input (Ctrl-D) on an empty line ends the reading, as it does
// for every option: the message, then the wait.
TEST(Wait, OneEndOfInputEndsTheReading) {
  Session session(Session::Output::terminal);
  session.type("\x04");
  const std::string screen = session.screen_until(kPrompt);
  ASSERT_NE(screen, "") << "no prompt after one end of input";
  EXPECT_NE(screen.find("sumgrid: input number 1 (the target of column 1): the input ended"),
            std::string::npos)
      << screen;
  session.type("k");
  const auto status = session.wait_for_end();
  ASSERT_TRUE(status) << "still waiting";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 1);
}

TEST(Wait, FollowsAnInputErrorWithTheSameStatus) {
  Session session(Session::Output::terminal);
  session.type("1 2 x\n");
  const std::string screen = session.screen_until(kPrompt);
  EXPECT_NE(screen.find("sumgrid: input number 3"), std::string::npos) << screen;
  session.type("k");
  const auto status = session.wait_for_end();
  ASSERT_TRUE(status) << "still waiting";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 1);
}

// How a wait can be cut short: the signal the process must die of, and
// whether it comes from the interrupt key or from outside.
struct Ending {
  const char* name;
  int signal_number;
  bool by_key;
};

class WaitEndedBySignal : public ::testing::TestWithParam<Ending> {};

TEST_P(WaitEndedBySignal, RestoresTheTerminalAndDiesOfTheSignal) {
  Session session(Session::Output::terminal);
  session.type(kPuzzle);
  ASSERT_NE(session.screen_until(kPrompt), "");
  if (GetParam().by_key) {
    session.type("\x03");
  } else {
    kill(session.pid(), GetParam().signal_number);
  }
  const auto status = session.wait_for_end();
  ASSERT_TRUE(status) << "still waiting";
  ASSERT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), GetParam().signal_number);
  EXPECT_TRUE(same_settings(session.settings(), session.initial_settings()));
}

INSTANTIATE_TEST_SUITE_P(Signals, WaitEndedBySignal,
                         ::testing::Values(Ending{"interrupt_key", SIGINT, true},
                                           Ending{"hang_up", SIGHUP, false},
                                           Ending{"termination", SIGTERM, false}),
                         testing::case_name);

// ------------------------------------------------------ options at a terminal

// With options nothing waits for the end of the input: each answer is on the
// screen as soon as the last number of its puzzle has been typed, and the
// program never prompts.
struct TypedCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* screen;  // what the answer looks like on the terminal
};

class OptionsAtATerminal : public ::testing::TestWithParam<TypedCase> {};

TEST_P(OptionsAtATerminal, AnswerOnceThePuzzleIsTyped) {
  Session session(Session::Output::terminal, GetParam().arguments);
  session.type(kPuzzle);  // and no end of input
  const std::string screen = session.screen_until(GetParam().screen);
  EXPECT_NE(screen, "") << "no answer before the end of the input";
  const auto status = session.wait_for_end();
  ASSERT_TRUE(status) << "still waiting";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(screen.find(kPrompt), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OptionsAtATerminal,
    ::testing::Values(TypedCase{"count", {"--count"}, "\r\n2\r\n"},
                      TypedCase{"all_max_1", {"--all", "--max", "1"}, kGridOnTerminal},
                      TypedCase{"all", {"--all"}, "\r\n1 | 5 | 4 | 9 | \r\n"},
                      TypedCase{"explain", {"--explain"}, "grade: several\r\n"},
                      TypedCase{"hint", {"--hint"}, "(last cell)\r\n"},
                      TypedCase{"grade", {"--grade"}, "\r\nseveral\r\n"},
                      TypedCase{"standard_input_named", {"-"}, kGridOnTerminal}),
    testing::case_name);

TEST(OptionsAtATerminal, BatchAnswersEachLineAndEndsOnOneEndOfInput) {
  Session session(Session::Output::terminal, {"--batch", "--count"});
  session.type(kPuzzle);
  EXPECT_NE(session.screen_until("\r\n2\r\n"), "") << "no answer to the first line";
  session.type("1 2 3\n");
  const std::string second = session.screen_until("error\r\n");
  EXPECT_NE(second.find("sumgrid: line 2: input number 4"), std::string::npos) << second;
  session.type(kPuzzle);
  EXPECT_NE(session.screen_until("\r\n2\r\n"), "") << "no answer to the third line";
  EXPECT_TRUE(session.still_running());
  session.type("\x04");  // Ctrl-D, once
  const auto status = session.wait_for_end();
  ASSERT_TRUE(status) << "still waiting after one end of input";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 1);  // the second line was not a puzzle
}

// Without a terminal there is no prompt and no wait, and the program goes on
// as soon as the 26th number has arrived, without waiting for the input to end.
TEST(Wait, NeitherWaitsNorReadsAheadWhenInputIsAPipe) {
  int to_program[2];
  int from_program[2];
  ASSERT_EQ(pipe(to_program), 0);
  ASSERT_EQ(pipe(from_program), 0);
  const pid_t pid = testing::start_sumgrid(to_program[0], from_program[1], 2);
  close(to_program[0]);
  close(from_program[1]);
  ASSERT_EQ(write(to_program[1], kPuzzle, std::strlen(kPuzzle)),
            static_cast<ssize_t>(std::strlen(kPuzzle)));

  // The writing end stays open; the program must finish on its own.
  std::string output;
  char buffer[256];
  pollfd p{from_program[0], POLLIN, 0};
  while (poll(&p, 1, 10000) > 0) {
    const ssize_t n = read(from_program[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  const auto status = testing::wait_for_end(pid, 5s);
  if (!status) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  close(to_program[1]);
  close(from_program[0]);
  ASSERT_TRUE(status) << "sumgrid is still waiting";
  EXPECT_EQ(output, kGrid);
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}  // namespace
}  // namespace sumgrid
