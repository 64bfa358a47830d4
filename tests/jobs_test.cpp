// --jobs: a batch and the making of puzzles over several threads give the
// same bytes, in the same order, as on one (solve_batch and
// generate_puzzles, whose own answers the other tests check), in-process and
// through the program; a write that fails stops them.
#include "jobs.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "command_line.hpp"
#include "modes.hpp"
#include "sumgrid/generator.hpp"
#include "support/named_cases.hpp"
#include "support/run_program.hpp"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it

const std::string kWorked = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9";
const std::string kNone = "4 4 4 4 4 5 4 4 4 4 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1";

// Standard output and standard error as one reader sees them: each message
// marked and in its place among the answers.
class Log {
 public:
  class Part final : public TextSink {
   public:
    Part(std::string& log, const char* mark) : log_(log), mark_(mark) {}
    bool write(std::string_view text) override {
      log_ += mark_;
      log_ += text;
      return true;
    }

   private:
    std::string& log_;
    const char* mark_;
  };
  std::string text;
  Part output{text, ""};
  Part errors{text, "[error] "};
};

// Generated puzzles with everything else a batch meets between them: a
// byte-order mark, comments, blank lines, bad lines, CR LF, a puzzle with no
// completion, lines longer than a chunk (one a puzzle, one not) and a last
// line without a line break.
std::string corpus() {
  Log made;
  static_cast<void>(generate_puzzles(3000, 20270101, std::nullopt, made.output, made.errors));
  std::istringstream lines(made.text);
  std::string text = "\xEF\xBB\xBF";
  std::string line;
  for (int n = 0; std::getline(lines, line); ++n) {
    text += line + "\n";
    if (n % 97 == 5) text += "1 2 x\n";
    if (n % 89 == 7) text += "\n   \n# a comment\n";
    if (n % 83 == 3) text += kWorked + " # given again\r\n";
    if (n % 101 == 9) text += kNone + "\n";
    if (n == 1500) text += std::string(100000, ' ') + kWorked + "\n";
    if (n == 2100) {
      for (int k = 0; k < 40000; ++k) text += "9 ";
      text += "\n";
    }
  }
  return text + "16 19 20";
}

struct BatchCase {
  const char* name;
  BatchAnswer answer;
  const char* option;
};

class JobsBatchTest : public ::testing::TestWithParam<BatchCase> {};

TEST_P(JobsBatchTest, WritesWhatOneThreadWrites) {
  const BatchCase& c = GetParam();
  const std::string input = corpus();
  std::stringbuf one_in(input);
  Log one;
  const ExitStatus expected = solve_batch(one_in, c.answer, one.output, one.errors);
  ASSERT_EQ(expected, ExitStatus::failure);  // the bad lines
  ASSERT_NE(one.text.find("\n[error] sumgrid: line 8: "), std::string::npos);
  for (const unsigned workers : {1U, 2U, 3U, 8U}) {
    std::stringbuf in(input);
    Log many;
    ParallelBatch batch(workers, c.answer, many.output, many.errors);
    EXPECT_EQ(batch.run(in), expected) << workers;
    EXPECT_TRUE(many.text == one.text) << workers << " workers differ";
  }
}

TEST_P(JobsBatchTest, TheProgramWritesTheSameBytesAtEveryJobCount) {
  const BatchCase& c = GetParam();
  const std::string input = corpus();
  const auto one = testing::run_sumgrid(input, std::string("--batch ") + c.option);
  ASSERT_EQ(one.exit_status, 1);
  for (const char* jobs : {"1", "2", "3", "8", "0"}) {
    const auto many =
        testing::run_sumgrid(input, std::string("--batch ") + c.option + " --jobs " + jobs);
    EXPECT_TRUE(many.output == one.output) << jobs;
    EXPECT_EQ(many.error, one.error) << jobs;
    EXPECT_EQ(many.exit_status, one.exit_status) << jobs;
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, JobsBatchTest,
                         ::testing::Values(BatchCase{"solve", BatchAnswer::first_completion, ""},
                                           BatchCase{"count", BatchAnswer::count, "--count"},
                                           BatchCase{"grade", BatchAnswer::grade, "--grade"}),
                         testing::case_name);

struct GenerateCase {
  const char* name;
  std::uint64_t puzzles;
  std::uint64_t seed;
  std::optional<Difficulty> difficulty;
  Shape shape = {};
};

class JobsGenerateTest : public ::testing::TestWithParam<GenerateCase> {};

TEST_P(JobsGenerateTest, MakesWhatOneThreadMakes) {
  const GenerateCase& c = GetParam();
  Log one;
  const ExitStatus expected =
      generate_puzzles(c.puzzles, c.seed, c.difficulty, one.output, one.errors, c.shape);
  for (const unsigned workers : {1U, 2U, 3U, 8U}) {
    Log many;
    EXPECT_EQ(generate_in_parallel(workers, c.puzzles, c.seed, c.difficulty, many.output,
                                   many.errors, c.shape),
              expected)
        << workers;
    EXPECT_EQ(many.text, one.text) << workers;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, JobsGenerateTest,
    ::testing::Values(GenerateCase{"plain", 500, 7, std::nullopt},
                      GenerateCase{"one", 1, 20261213, std::nullopt},
                      GenerateCase{"easy", 40, 3, Difficulty::easy},
                      GenerateCase{"hard", 60, 11, Difficulty::hard},
                      GenerateCase{"expert", 25, 5, Difficulty::expert},
                      // No beyond puzzle is known: every attempt of the first misses.
                      GenerateCase{"beyond_not_found", 2, 1, Difficulty::beyond},
                      // The givens' shape: each orbit opened by the workers, every
                      // draw taken in order here.
                      GenerateCase{"rotate", 60, 7, std::nullopt, {Symmetry::rotate, {}}},
                      GenerateCase{"mirror_hard", 20, 9, Difficulty::hard, {Symmetry::mirror, {}}},
                      GenerateCase{"diagonal_givens", 12, 7, std::nullopt, {Symmetry::diagonal, 7}},
                      GenerateCase{"givens_medium", 10, 4, Difficulty::medium, {Symmetry::none, 8}},
                      GenerateCase{
                          "rotate_givens_expert", 4, 2, Difficulty::expert, {Symmetry::rotate, 8}},
                      // No puzzle has no givens: every attempt of the first misses.
                      GenerateCase{"no_givens_not_found", 2, 1, std::nullopt, {Symmetry::none, 0}},
                      // Mirror's givens come in pairs: refused before any draw.
                      GenerateCase{"odd_in_pairs", 3, 1, std::nullopt, {Symmetry::mirror, 5}}),
    testing::case_name);

TEST(Jobs, TheProgramGeneratesTheSameAtEveryJobCount) {
  for (const char* options :
       {"--generate 300 --seed 42", "--generate 30 --seed 42 --difficulty expert",
        "--generate 40 --seed 42 --symmetry rotate", "--generate 20 --seed 42 --givens 8",
        "--generate 10 --seed 42 --difficulty hard --symmetry diagonal --givens 7"}) {
    const auto one = testing::run_sumgrid("", options);
    ASSERT_EQ(one.exit_status, 0) << one.error;
    for (const char* jobs : {" -j 2", " -j 3", " --jobs 8", " --jobs 0"}) {
      const auto many = testing::run_sumgrid("", std::string(options) + jobs);
      EXPECT_EQ(many.output, one.output) << options << jobs;
      EXPECT_EQ(many.exit_status, 0) << options << jobs;
    }
  }
}

// Takes `room` writes, then refuses every one, as a reader that has gone.
class Refusing final : public TextSink {
 public:
  explicit Refusing(int room) : room_(room) {}
  bool write(std::string_view text) override {
    if (room_ == 0) return false;
    --room_;
    taken_ += text;
    return true;
  }
  const std::string& taken() const { return taken_; }

 private:
  int room_;
  std::string taken_;
};

// A refused write ends the run at once: nothing more is read than the
// chunks in hand, and the status is failure.
TEST(Jobs, ARefusedWriteStopsTheBatchAndTheGenerator) {
  std::string input;
  for (int k = 0; k < 200000; ++k) input += kWorked + "\n";
  std::stringbuf in(input);
  Refusing output(1);
  Log errors;
  ParallelBatch batch(2, BatchAnswer::grade, output, errors.errors);
  EXPECT_EQ(batch.run(in), ExitStatus::failure);
  EXPECT_GT(in.in_avail(), static_cast<std::streamsize>(input.size() / 2)) << "read on";
  EXPECT_EQ(errors.text, "");
  EXPECT_TRUE(output.taken().starts_with("several\n"));

  Refusing generated(2);
  EXPECT_EQ(generate_in_parallel(2, 1000000, 9, Difficulty::hard, generated, errors.errors),
            ExitStatus::failure);
  // The comment line and the first puzzle, then the second puzzle.
  EXPECT_EQ(std::count(generated.taken().begin(), generated.taken().end(), '\n'), 3);
}

#ifdef __linux__
// A reader that goes away ends a batch over threads by SIGPIPE, as it ends
// one on one thread, however much input is still coming.
TEST(Jobs, AReaderThatGoesAwayEndsAnEndlessBatch) {
  const auto script = std::filesystem::temp_directory_path() /
                      ("sumgrid-jobs-sigpipe-" + std::to_string(getpid()) + ".sh");
  std::ofstream(script) << "yes '" << kWorked << "' | timeout 60 \"" << testing::sumgrid_path()
                        << "\" --batch --grade --jobs 2 | head -n 1\n"
                        << "echo \"${PIPESTATUS[1]}\"\n";
  // NOLINTNEXTLINE(cert-env33-c): the pipeline is the thing under test
  std::FILE* shell = popen(("bash \"" + script.string() + "\"").c_str(), "r");
  ASSERT_NE(shell, nullptr);
  std::array<char, 256> output{};
  const std::size_t n = std::fread(output.data(), 1, output.size(), shell);
  pclose(shell);
  std::filesystem::remove(script);
  EXPECT_EQ(std::string(output.data(), n), "several\n141\n");  // 128 + SIGPIPE, not timeout's 124
}

// The largest resident memory, in KiB, of any child this process has waited
// for (with the shell's own children): bash, then `pipeline` in it.
long peak_after(const std::string& pipeline) {
  const auto script = std::filesystem::temp_directory_path() /
                      ("sumgrid-jobs-memory-" + std::to_string(getpid()) + ".sh");
  std::ofstream(script) << pipeline << "\n";
  // NOLINTNEXTLINE(cert-env33-c): the pipeline is the thing under test
  std::FILE* shell = popen(("bash \"" + script.string() + "\"").c_str(), "r");
  if (shell == nullptr) return -1;
  std::array<char, 256> output{};
  while (std::fread(output.data(), 1, output.size(), shell) > 0) {
  }
  pclose(shell);
  std::filesystem::remove(script);
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

// However long the input and its lines, a batch over threads holds a few
// chunks a worker, as a batch on one thread holds one line: a 256 MiB line
// and four million lines take no more memory than two lines.
TEST(Jobs, AnEndlessBatchTakesBoundedMemory) {
  // AddressSanitizer keeps freed blocks from reuse for a while (256 MiB of
  // them by default), which a batch handing out a chunk a millisecond fills:
  // its quarantine is kept small here, as it is not the program's memory.
  const std::string program =
      R"(ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=4" ")" +
      testing::sumgrid_path() + "\" --batch --jobs 2";
  const long ordinary = peak_after("printf '%s\\n%s\\n' '" + kWorked + "' '" + kNone + "' | " +
                                   program + " > /dev/null");
  ASSERT_GT(ordinary, 0);
  const long endless = peak_after("{ head -c 268435456 /dev/zero | tr '\\0' ' '; yes '" + kWorked +
                                  "' | head -n 4000000; } | " + program + " --count | tail -n 1");
  EXPECT_LE(endless, ordinary + 16384) << "ordinary run: " << ordinary << " KiB";
}

TEST(Jobs, TheProgramReportsAStandardOutputThatCannotBeWritten) {
  std::string two_lines = kWorked;
  two_lines += '\n';
  two_lines += two_lines;
  for (const char* arguments :
       {"--batch --jobs 2", "--batch --grade -j 3", "--generate 5000 --seed 1 -j 2",
        "--generate 50 --seed 1 --difficulty expert -j 2"}) {
    const auto run = testing::run_sumgrid(two_lines, arguments, "/dev/full");
    EXPECT_EQ(run.error, "sumgrid: cannot write to standard output: No space left on device\n")
        << arguments;
    EXPECT_EQ(run.exit_status, 1) << arguments;
  }
}
#endif

// What a command line with --jobs asks for, or why it is wrong.
std::variant<Command, EarlyExit> parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "sumgrid");
  return parse_command_line(static_cast<int>(arguments.size()), arguments.data());
}

TEST(Jobs, GoWithABatchOrTheGenerator) {
  for (const auto& [arguments, jobs] : std::vector<std::pair<std::vector<const char*>, unsigned>>{
           {{"--batch"}, 1},
           {{"--batch", "--jobs", "0"}, 0},
           {{"-j", "3", "--generate", "5"}, 3},
           {{"--batch", "--grade", "-j", "1024"}, 1024}}) {
    const auto parsed = parse(arguments);
    ASSERT_TRUE(std::holds_alternative<Command>(parsed)) << std::get<EarlyExit>(parsed).error;
    EXPECT_EQ(std::get<Command>(parsed).jobs, jobs) << arguments.back();
  }
  for (const auto& [arguments, error] :
       std::vector<std::pair<std::vector<const char*>, std::string>>{
           {{"--count", "--jobs", "2"}, "--jobs goes with --batch or --generate"},
           {{"--all", "-j", "2"}, "--jobs goes with --batch or --generate"},
           {{"--explain", "-j", "0"}, "--jobs goes with --batch or --generate"},
           {{"--batch", "-j", "1025"}, "--jobs: 1025 is more than 1024"}}) {
    const auto parsed = parse(arguments);
    ASSERT_TRUE(std::holds_alternative<EarlyExit>(parsed)) << arguments.front();
    EXPECT_EQ(std::get<EarlyExit>(parsed).error, "sumgrid: " + error + " (see 'sumgrid --help')\n");
    EXPECT_EQ(std::get<EarlyExit>(parsed).status, ExitStatus::usage);
  }
  EXPECT_TRUE(std::holds_alternative<EarlyExit>(parse({"--batch", "-j", "-1"})));
}

TEST(Jobs, AvailableCoresAreAtLeastOne) { EXPECT_GE(available_cores(), 1U); }

}  // namespace
}  // namespace sumgrid
