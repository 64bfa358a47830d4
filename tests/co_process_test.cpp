// sumgrid driven as a co-process through pipes, as another program drives it:
// it must answer what it has been given without waiting for more input or
// for the end of it. Every read has a deadline, so that a program that holds
// its answer back fails these tests instead of hanging them.
#include "support/co_process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/named_cases.hpp"
#include "testkit/puzzles.hpp"

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it
using namespace std::chrono_literals;

constexpr auto kDeadline = 10s;

const std::string kWorked = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9";
const std::string kNone = "4 4 4 4 4 5 4 4 4 4 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1";

// A line as the program writes it on this platform.
std::string as_written(const std::string& line) {
#ifdef _WIN32
  return line + "\r\n";
#else
  return line + "\n";
#endif
}

// Each line written is answered before the next is written; an error's
// message comes after the answers before it and before the line's "error".
// On one thread and over several alike.
class CoProcessBatch : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(CoProcessBatch, AnswersEachLineBeforeTheNextIsWritten) {
  testing::CoProcess sumgrid(GetParam());
  ASSERT_TRUE(sumgrid.started());
  struct Exchange {
    std::string written;
    std::vector<std::string> answer;
  };
  const std::vector<Exchange> exchanges = {
      {kWorked + "\n", {"16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 5 7 2 4 9 2 6 1 4 5 9"}},
      {"# a comment, then a blank line\n\n" + kNone + "\n", {"none"}},
      {"1 2 3\n",
       {"sumgrid: line 5: input number 4 (the target of column 4): the line ended; a puzzle is 26 "
        "numbers (10 targets, then 16 cells)",
        "error"}},
      {kWorked + " # again\n", {"16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 5 7 2 4 9 2 6 1 4 5 9"}},
  };
  for (const Exchange& exchange : exchanges) {
    ASSERT_TRUE(sumgrid.write(exchange.written));
    for (const std::string& expected : exchange.answer) {
      const auto line = sumgrid.read_line(kDeadline);
      ASSERT_TRUE(line) << "no answer to " << exchange.written;
      EXPECT_EQ(*line, as_written(expected));
    }
  }
  sumgrid.close_input();
  const auto status = sumgrid.wait(kDeadline);
  ASSERT_TRUE(status) << "still running after its input ended";
  EXPECT_EQ(*status, 1);  // one line was not a puzzle
}

INSTANTIATE_TEST_SUITE_P(Jobs, CoProcessBatch,
                         ::testing::Values(std::vector<std::string>{"--batch"},
                                           std::vector<std::string>{"--batch", "--jobs", "2"}));

// The single-puzzle modes answer and end as soon as the 26th number has
// arrived, with their input still open.
struct SingleCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string written;
  std::string answer;  // its lines, each ending in "\n"
};

class CoProcessSingle : public ::testing::TestWithParam<SingleCase> {};

TEST_P(CoProcessSingle, AnswersAndEndsWithoutTheEndOfInput) {
  const SingleCase& c = GetParam();
  testing::CoProcess sumgrid(c.arguments);
  ASSERT_TRUE(sumgrid.started());
  ASSERT_TRUE(sumgrid.write(c.written));
  std::size_t start = 0;
  while (start < c.answer.size()) {
    const std::size_t end = c.answer.find('\n', start);
    const auto line = sumgrid.read_line(kDeadline);
    ASSERT_TRUE(line) << "no answer";
    EXPECT_EQ(*line, as_written(c.answer.substr(start, end - start)));
    start = end + 1;
  }
  const auto status = sumgrid.wait(kDeadline);
  ASSERT_TRUE(status) << "still waiting for input";
  EXPECT_EQ(*status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CoProcessSingle,
    ::testing::Values(
        SingleCase{"count", {"--count"}, kWorked + "\n", "2\n"},
        SingleCase{"count_after_a_comment",
                   {"--count"},
                   "# sumgrid --generate 1 --seed 7\n" + kWorked + "\n",
                   "2\n"},
        SingleCase{"all_max_1", {"--all", "--max", "1"}, kWorked + "\n", testing::kWorkedOutput},
        SingleCase{"solve_standard_input", {"-"}, kWorked + "\n", testing::kWorkedOutput}),
    testing::case_name);

}  // namespace
}  // namespace sumgrid
