// The built program fed hostile input through a pipe, made as it is written
// rather than stored: each case must end with the right result or the one-line
// error, in bounded time, and in about the memory of an ordinary run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/named_cases.hpp"
#include "support/posix_child.hpp"
#include "support/run_program.hpp"
#include "testkit/puzzles.hpp"

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it
using namespace std::chrono_literals;

constexpr const char* kPuzzle = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9";
constexpr const char* kGrid = testing::kWorkedOutput;

// Writes into the program's standard input; false once the program has
// stopped reading (it closed the pipe), which the feeders take as the end.
class Pipe {
 public:
  explicit Pipe(int fd) : fd_(fd) {}
  bool write(const std::string& bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  // `total` bytes of `pattern` repeated, in large blocks.
  bool repeat(const std::string& pattern, std::size_t total) const {
    std::string block;
    while (block.size() < (1U << 16)) block += pattern;
    for (std::size_t sent = 0; sent < total;) {
      const std::size_t n = std::min(block.size(), total - sent);
      if (!write(block.substr(0, n))) return false;
      sent += n;
    }
    return true;
  }

 private:
  int fd_;
};

struct Outcome {
  std::string output;
  std::string error;
  int exit_status = -1;
  long peak_kib = 0;  // the program's peak resident memory
  std::chrono::steady_clock::duration took{};
};

// Runs sumgrid with standard input from `feed` and the other streams in files.
Outcome run_fed(const std::function<void(Pipe&)>& feed) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() / ("sumgrid-hostile-" + std::to_string(getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::create_directories(folder.parent_path());
  const std::string out_path = folder.string() + ".out";
  const std::string err_path = folder.string() + ".err";

  int to_program[2];
  if (pipe(to_program) != 0) return {};
  const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = testing::start_sumgrid(to_program[0], out, err);
  close(out);
  close(err);
  close(to_program[0]);
  // The program may stop reading long before the feed ends: a write to the
  // closed pipe must then fail with EPIPE rather than end this test.
  const auto old_handler = std::signal(SIGPIPE, SIG_IGN);
  Pipe input(to_program[1]);
  feed(input);
  close(to_program[1]);
  static_cast<void>(std::signal(SIGPIPE, old_handler));

  Outcome o;
  int status = 0;
  rusage usage{};
  // A program that never ends is killed after a minute and fails the test
  // by its status, instead of holding up the suite.
  const auto deadline = start + std::chrono::minutes(1);
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  o.took = std::chrono::steady_clock::now() - start;
  o.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.peak_kib = usage.ru_maxrss;
  const auto slurp = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  o.output = slurp(out_path);
  o.error = slurp(err_path);
  fs::remove(out_path);
  fs::remove(err_path);
  return o;
}

constexpr std::size_t kMiB = std::size_t{1} << 20;

struct HostileCase {
  const char* name;
  std::function<void(Pipe&)> feed;
  std::string output;
  std::string error;
  int exit_status;
};

class HostileInputTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInputTest, EndsRightInBoundedTimeAndMemory) {
  const Outcome ordinary = run_fed([](Pipe& p) { p.write(kPuzzle); });
  ASSERT_EQ(ordinary.output, kGrid);

  const Outcome o = run_fed(GetParam().feed);
  EXPECT_EQ(o.output, GetParam().output);
  EXPECT_EQ(o.error, GetParam().error);
  EXPECT_EQ(o.exit_status, GetParam().exit_status);
  EXPECT_LE(o.peak_kib, ordinary.peak_kib + 4096)
      << "ordinary run: " << ordinary.peak_kib << " KiB";
  // A guard against a hang, generous for sanitizer builds; not a speed claim.
  EXPECT_LT(o.took, 120s);
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, HostileInputTest,
    ::testing::Values(
        HostileCase{"gibibyte_of_white_space_first",
                    [](Pipe& p) { p.repeat(" \t\n\r\v\f  ", 1024 * kMiB) && p.write(kPuzzle); },
                    kGrid, "", 0},
        HostileCase{"line_without_a_break",
                    [](Pipe& p) { p.repeat(" \t", 64 * kMiB) && p.write(kPuzzle); }, kGrid, "", 0},
        HostileCase{
            "ten_million_digit_number",
            [](Pipe& p) {
              p.write("16 19 20 20 24 20 18 17 21 ") && p.repeat("9", 10'000'000) &&
                  p.write(" 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9");
            },
            "",
            "sumgrid: input number 10 (the target of row 4): \"99999999999999999999...\" is "
            "outside the range -2147483648 to 2147483647\n",
            1},
        HostileCase{"ten_million_leading_zeros",
                    [](Pipe& p) {
                      p.write("16 19 20 20 24 20 18 17 21 ") && p.repeat("0", 10'000'000) &&
                          p.write("19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9");
                    },
                    kGrid, "", 0},
        HostileCase{"nul_bytes_and_binary_noise",
                    [](Pipe& p) {
                      std::string noise;
                      for (int k = 0; k < 4096; ++k)
                        noise += static_cast<char>((k * 167 + 13) % 256);
                      p.write(std::string("16 19 20 \0\x01\xfe\x7f ", 14)) &&
                          p.repeat(noise, 64 * kMiB);
                    },
                    "",
                    "sumgrid: input number 4 (the target of column 4): expected an integer, found "
                    "\"\\x00\\x01\\xfe\\x7f\"\n",
                    1},
        HostileCase{"endless_input_after_the_puzzle",
                    [](Pipe& p) {
                      p.write(std::string(kPuzzle) + "\n") && p.repeat("1 2 3 ", 1024 * kMiB);
                    },
                    kGrid, "", 0}),
    testing::case_name);

// ------------------------------------------------ input that cannot be read

// Standard input that no read can take from: a folder, a closed descriptor,
// one open for writing only. Every mode that reads says so in one line,
// writes nothing else and fails; none aborts, and none takes the failed read
// for an end of input.
struct UnreadableCase {
  const char* name;
  std::vector<std::string> arguments;
};

class UnreadableInputTest : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableInputTest, IsOneLineNamingStandardInput) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::temp_directory_path() / ("sumgrid-unreadable-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string out_path = (folder / "out").string();
  const std::string err_path = (folder / "err").string();
  const std::string written_path = (folder / "write-only").string();
  struct Input {
    const char* what;
    int fd;
    const char* reason;
  };
  const Input inputs[] = {
      {"a folder", open("/", O_RDONLY | O_DIRECTORY), "Is a directory"},
      {"closed", -1, "Bad file descriptor"},
      {"open for writing only", open(written_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
       "Bad file descriptor"},
  };
  for (const Input& input : inputs) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = testing::start_sumgrid(input.fd, out, err, false, GetParam().arguments);
    close(out);
    close(err);
    if (input.fd != -1) close(input.fd);
    const auto status = testing::wait_for_end(pid, 60s);
    if (!status) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(status) << input.what << ": still running";
    ASSERT_TRUE(WIFEXITED(*status)) << input.what << ": ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 1) << input.what;
    EXPECT_EQ(testing::read_file(out_path), "") << input.what;
    EXPECT_EQ(testing::read_file(err_path),
              std::string("sumgrid: cannot read standard input: ") + input.reason + "\n")
        << input.what;
  }
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, UnreadableInputTest,
    ::testing::Values(UnreadableCase{"without_options", {}}, UnreadableCase{"dash", {"-"}},
                      UnreadableCase{"count", {"--count"}}, UnreadableCase{"all", {"--all"}},
                      UnreadableCase{"batch", {"--batch"}},
                      UnreadableCase{"batch_count", {"--batch", "--count"}},
                      UnreadableCase{"batch_grade", {"--batch", "--grade"}},
                      UnreadableCase{"explain", {"--explain"}}, UnreadableCase{"hint", {"--hint"}},
                      UnreadableCase{"grade", {"--grade"}}),
    testing::case_name);

}  // namespace
}  // namespace sumgrid
