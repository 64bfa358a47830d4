// How command lines are taken: what each asks for, and every way one can be
// wrong. (What the modes then do is in modes_test.cpp and cli_test.cpp.)
#include "command_line.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "support/named_cases.hpp"

namespace sumgrid {
namespace {

using testing::PrintTo;  // NOLINT(misc-unused-using-decls): GoogleTest finds it

// Takes the arguments without the program name and by value, so the insertion below changes only
// this call's copy. The result is either a Command to run or an EarlyExit with a status and texts;
// the tests check which of the two it holds.
std::variant<Command, EarlyExit> parse(std::vector<const char*> arguments) {
  // The program name has to stand first, as in main's argv, or the parser would be handed the
  // first real argument in its place.
  arguments.insert(arguments.begin(), "sumgrid");
  // The count includes the program name: parse({"--all", "--max", "3"}) passes 4. The vector holds
  // no null pointer after the last argument as main's argv does, so the count alone marks the end.
  // The vector is gone once this returns, but the strings it pointed to are literals and stay
  // valid.
  return parse_command_line(static_cast<int>(arguments.size()), arguments.data());
}

// One accepted command line and what the Command must hold after it. A field for an option that
// was not given carries the value expected in its absence, so each row also checks that nothing
// else was set.
struct CommandCase {
  const char* name;
  std::vector<const char*> arguments;
  Command::Mode mode;
  // True for --count alone as well as for --batch --count. False says only that the answer is not
  // count, not which one it is.
  bool count;
  // Empty when --max was not given, which is distinct from every number, as --max itself starts at
  // 1.
  std::optional<std::uint64_t> limit;
  // "-" both when no FILE was given and when "-" was given outright: {"--batch"} and {"--batch",
  // "-"} expect the same.
  std::string file;
  // 0 in every mode but generate. --generate 0 is refused, so 0 cannot be mistaken for a number
  // asked for.
  std::uint64_t puzzles;
  // Empty when --seed was not given. 0 is a seed like any other: generate_seeded passes "0" and
  // expects an optional that holds 0, not an empty one.
  std::optional<std::uint64_t> seed;
};

class CommandTest : public ::testing::TestWithParam<CommandCase> {};

// Runs once for each row below. The fields are compared with EXPECT, so one run reports all that
// differ.
TEST_P(CommandTest, AsksForTheMode) {
  const CommandCase& c = GetParam();
  const auto parsed = parse(c.arguments);
  // Stops the test here when the line was refused, since std::get<Command> would then throw. The
  // streamed part is evaluated only on failure, when the variant does hold an EarlyExit, and it
  // shows the parser's own message.
  ASSERT_TRUE(std::holds_alternative<Command>(parsed)) << std::get<EarlyExit>(parsed).error;
  const auto& command = std::get<Command>(parsed);
  EXPECT_EQ(command.mode, c.mode);
  // Turns the answer into a yes or no to match the row's bool; the grade answer is checked in
  // GradeOptionTest.
  EXPECT_EQ(command.answer == BatchAnswer::count, c.count);
  EXPECT_EQ(command.limit, c.limit);
  EXPECT_EQ(command.file, c.file);
  EXPECT_EQ(command.puzzles, c.puzzles);
  EXPECT_EQ(command.seed, c.seed);
}

using Mode = Command::Mode;
// 2^64 - 1, the largest std::uint64_t. It must be accepted for --max and --seed, while the number
// one above it is among the refused lines further down.
constexpr std::uint64_t kMax64 = 18446744073709551615U;

// The rows vary order and spelling as well as options: "--max=1" before "--all" gives the same
// kind of command as "--all", "--max", "3". "--" turns what follows into a FILE, so {"--",
// "--count"} is mode solve with the file "--count" and count false. A FILE need not follow --batch
// directly: {"--batch", "--count", "book.txt"} still reads book.txt. Row names become part of the
// test names and must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Modes, CommandTest,
    ::testing::Values(
        CommandCase{"count", {"--count"}, Mode::count, true, {}, "-", 0, {}},
        CommandCase{"all", {"--all"}, Mode::list, false, {}, "-", 0, {}},
        CommandCase{"all_with_max", {"--all", "--max", "3"}, Mode::list, false, 3, "-", 0, {}},
        CommandCase{
            "max_first_with_equals", {"--max=1", "--all"}, Mode::list, false, 1, "-", 0, {}},
        CommandCase{"max_at_its_largest",
                    {"--all", "--max", "18446744073709551615"},
                    Mode::list,
                    false,
                    kMax64,
                    "-",
                    0,
                    {}},
        CommandCase{"batch_from_standard_input", {"--batch"}, Mode::batch, false, {}, "-", 0, {}},
        CommandCase{"batch_dash", {"--batch", "-"}, Mode::batch, false, {}, "-", 0, {}},
        CommandCase{"batch_file_counted",
                    {"--batch", "book.txt", "--count"},
                    Mode::batch,
                    true,
                    {},
                    "book.txt",
                    0,
                    {}},
        CommandCase{"generate", {"--generate", "5"}, Mode::generate, false, {}, "-", 5, {}},
        CommandCase{"file_alone", {"puzzle.txt"}, Mode::solve, false, {}, "puzzle.txt", 0, {}},
        CommandCase{"dash_alone", {"-"}, Mode::solve, false, {}, "-", 0, {}},
        CommandCase{
            "file_after_double_dash", {"--", "--count"}, Mode::solve, false, {}, "--count", 0, {}},
        CommandCase{"count_file", {"--count", "p.txt"}, Mode::count, true, {}, "p.txt", 0, {}},
        CommandCase{"file_before_all",
                    {"p.txt", "--all", "--max", "1"},
                    Mode::list,
                    false,
                    1,
                    "p.txt",
                    0,
                    {}},
        CommandCase{
            "batch_equals_file", {"--batch=book.txt"}, Mode::batch, false, {}, "book.txt", 0, {}},
        // After "--" nothing is an option, also after --batch.
        CommandCase{"batch_file_after_the_end_of_options",
                    {"--batch", "--", "-book"},
                    Mode::batch,
                    false,
                    {},
                    "-book",
                    0,
                    {}},
        CommandCase{"option_name_after_the_end_of_options",
                    {"--batch", "--", "--count"},
                    Mode::batch,
                    false,
                    {},
                    "--count",
                    0,
                    {}},
        CommandCase{
            "file_after_the_end_of_options", {"--", "-x"}, Mode::solve, false, {}, "-x", 0, {}},
        // An empty name is a file that cannot be opened, however it is given.
        CommandCase{"batch_then_count_then_file",
                    {"--batch", "--count", "book.txt"},
                    Mode::batch,
                    true,
                    {},
                    "book.txt",
                    0,
                    {}},
        CommandCase{"generate_seeded",
                    {"--seed", "0", "--generate", "2"},
                    Mode::generate,
                    false,
                    {},
                    "-",
                    2,
                    0},
        CommandCase{"seed_at_its_largest",
                    {"--generate", "1", "--seed", "18446744073709551615"},
                    Mode::generate,
                    false,
                    {},
                    "-",
                    1,
                    kMax64}),
    testing::case_name);

// The modes that read one puzzle and explain, hint or grade it, and what
// --batch --grade and --generate --difficulty ask for.
struct GradeOptionCase {
  const char* name;
  std::vector<const char*> arguments;
  Command::Mode mode;
  // Expected for --grade alone too, not only together with --batch.
  bool grade;
  // Empty when --difficulty was not given, so no level stands in for a missing one.
  std::optional<Difficulty> difficulty;
};

class GradeOptionTest : public ::testing::TestWithParam<GradeOptionCase> {};

// Same course as CommandTest, but for the fields that table leaves out; limit, file, puzzles and
// seed are not compared here.
TEST_P(GradeOptionTest, AsksForTheMode) {
  const GradeOptionCase& c = GetParam();
  const auto parsed = parse(c.arguments);
  ASSERT_TRUE(std::holds_alternative<Command>(parsed)) << std::get<EarlyExit>(parsed).error;
  const auto& command = std::get<Command>(parsed);
  EXPECT_EQ(command.mode, c.mode);
  EXPECT_EQ(command.answer == BatchAnswer::grade, c.grade);
  EXPECT_EQ(command.difficulty, c.difficulty);
}

// difficulty_with_equals puts --difficulty ahead of --generate. The rule that the one requires the
// other therefore cannot be judged when --difficulty is met, only once the whole line is known.
INSTANTIATE_TEST_SUITE_P(
    Grading, GradeOptionTest,
    ::testing::Values(GradeOptionCase{"explain", {"--explain"}, Mode::explain, false, {}},
                      GradeOptionCase{"hint", {"--hint"}, Mode::hint, false, {}},
                      GradeOptionCase{"grade", {"--grade"}, Mode::grade, true, {}},
                      GradeOptionCase{"batch_grade", {"--batch", "--grade"}, Mode::batch, true, {}},
                      GradeOptionCase{"generate_expert",
                                      {"--generate", "3", "--difficulty", "expert"},
                                      Mode::generate,
                                      false,
                                      Difficulty::expert},
                      GradeOptionCase{"difficulty_with_equals",
                                      {"--difficulty=easy", "--generate", "1"},
                                      Mode::generate,
                                      false,
                                      Difficulty::easy},
                      GradeOptionCase{"generate_beyond",
                                      {"--generate", "1", "--difficulty", "beyond"},
                                      Mode::generate,
                                      false,
                                      Difficulty::beyond}),
    testing::case_name);

// --symmetry and --givens reach the command as asked; without them the shape
// asks nothing, which is today's generator.
TEST(CommandLine, SymmetryAndGivensAskForTheShape) {
  // Gives one value as an argument of its own and the other after "=", so both spellings are
  // covered in one line.
  const auto shaped = parse({"--generate", "2", "--symmetry", "diagonal", "--givens=7"});
  ASSERT_TRUE(std::holds_alternative<Command>(shaped)) << std::get<EarlyExit>(shaped).error;
  EXPECT_EQ(std::get<Command>(shaped).shape.symmetry, Symmetry::diagonal);
  EXPECT_EQ(std::get<Command>(shaped).shape.givens, 7);
  const auto plain = parse({"--generate", "2"});
  ASSERT_TRUE(std::holds_alternative<Command>(plain));
  EXPECT_EQ(std::get<Command>(plain).shape.symmetry, Symmetry::none);
  // An empty optional means that no number of givens was asked for.
  EXPECT_EQ(std::get<Command>(plain).shape.givens, std::nullopt);
  // Asks outright for the least of both: no symmetry and zero givens.
  const auto none = parse({"--generate", "2", "--symmetry=none", "--givens", "0"});
  ASSERT_TRUE(std::holds_alternative<Command>(none));
  // An empty optional does not equal 0, so this fails if "0" is taken for an option that was not
  // given.
  EXPECT_EQ(std::get<Command>(none).shape.givens, 0);
}

// One refused command line and the heart of its message. The test adds the fixed start and end, so
// a row holds only what differs from mistake to mistake.
struct EarlyCase {
  const char* name;
  std::vector<const char*> arguments;
  std::string error;  // without "sumgrid: " and " (see 'sumgrid --help')\n"
};

class UsageErrorTest : public ::testing::TestWithParam<EarlyCase> {};

// Checks that a refused line yields the usage status, nothing for standard output, and exactly the
// expected message. The whole text is compared, so a change of wording in the parser needs the
// same change in the rows.
TEST_P(UsageErrorTest, IsOneLineAndStatusTwo) {
  const auto parsed = parse(GetParam().arguments);
  ASSERT_TRUE(std::holds_alternative<EarlyExit>(parsed));
  const auto& early = std::get<EarlyExit>(parsed);
  EXPECT_EQ(early.status, ExitStatus::usage);
  EXPECT_EQ(early.output, "");
  EXPECT_EQ(early.error, "sumgrid: " + GetParam().error + " (see 'sumgrid --help')\n");
}

// When two modes clash, the message names them in a fixed order, not as typed: {"--all",
// "--count"} gives "--count excludes --all". That order is the one in the "nothing to do" text.
// --count and --grade may each join --batch, but not each other. -j and --jobs are one option,
// reported as --jobs. A second --batch with a file is reported as a second FILE, one without as a
// repeated --batch. For numbers, "0" is too small for --max, "-1" is no count at all, and 2^64 is
// outside the range.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, UsageErrorTest,
    ::testing::Values(
        EarlyCase{"unknown_option", {"--bogus"}, "unknown option '--bogus'"},
        // An option with a value, given twice: of two values one would be
        // dropped unseen.
        EarlyCase{"generate_twice",
                  {"--generate", "1", "--generate", "2"},
                  "--generate is given once at most"},
        EarlyCase{"seed_twice",
                  {"--generate", "1", "--seed", "1", "--seed=2"},
                  "--seed is given once at most"},
        EarlyCase{"difficulty_twice",
                  {"--generate", "1", "--difficulty", "easy", "--difficulty", "hard"},
                  "--difficulty is given once at most"},
        EarlyCase{
            "max_twice", {"--all", "--max", "1", "--max", "2"}, "--max is given once at most"},
        EarlyCase{"max_twice_with_the_same_value",
                  {"--all", "--max", "2", "--max", "2"},
                  "--max is given once at most"},
        EarlyCase{
            "jobs_twice", {"--batch", "--jobs", "2", "-j", "3"}, "--jobs is given once at most"},
        EarlyCase{"jobs_twice_with_generate",
                  {"--generate", "4", "-j2", "--jobs=2"},
                  "--jobs is given once at most"},
        // The empty name, which no system opens, wherever a FILE stands.
        EarlyCase{"batch_equals_nothing",
                  {"--batch="},
                  "FILE is empty: name a file, or '-' for standard input"},
        EarlyCase{"batch_file_named_empty",
                  {"--batch", ""},
                  "FILE is empty: name a file, or '-' for standard input"},
        EarlyCase{
            "file_named_empty", {""}, "FILE is empty: name a file, or '-' for standard input"},
        EarlyCase{"count_of_a_file_named_empty",
                  {"--count", "--", ""},
                  "FILE is empty: name a file, or '-' for standard input"},
        EarlyCase{
            "unknown_option_with_a_value", {"--count", "--bogus=3"}, "unknown option '--bogus'"},
        EarlyCase{"unknown_short_option", {"-x", "--count"}, "unknown option '-x'"},
        EarlyCase{
            "file_with_generate", {"--generate", "1", "puzzle.txt"}, "--generate reads no FILE"},
        EarlyCase{"two_files", {"--batch", "a", "b"}, "one FILE at most: 'b' is a second"},
        EarlyCase{"batch_file_and_file", {"--batch=a", "b"}, "one FILE at most: 'b' is a second"},
        EarlyCase{
            "two_files_without_batch", {"a", "--count", "b"}, "one FILE at most: 'b' is a second"},
        EarlyCase{"batch_twice_with_files",
                  {"--batch=a", "--batch=b"},
                  "one FILE at most: 'b' is a second"},
        EarlyCase{"batch_with_a_file_then_without",
                  {"--batch=a", "--batch"},
                  "--batch is given once at most"},
        EarlyCase{"file_on_both_sides_of_the_end_of_options",
                  {"--count", "a", "--", "b"},
                  "one FILE at most: 'b' is a second"},
        EarlyCase{"batch_file_and_file_after_the_end_of_options",
                  {"--batch", "a", "--", "-b"},
                  "one FILE at most: '-b' is a second"},
        EarlyCase{"max_without_all", {"--max", "2"}, "--max requires --all"},
        EarlyCase{"max_zero", {"--all", "--max", "0"}, "--max: '0' is less than 1"},
        EarlyCase{"max_negative", {"--all", "--max", "-1"}, "--max: '-1' is not a count"},
        EarlyCase{"max_not_a_number", {"--all", "--max", "many"}, "--max: 'many' is not a count"},
        EarlyCase{"max_beyond_64_bits",
                  {"--all", "--max", "18446744073709551616"},
                  "--max: '18446744073709551616' is outside 1 to 18446744073709551615"},
        EarlyCase{"max_without_value", {"--all", "--max"}, "--max needs a value N"},
        EarlyCase{"flag_with_a_value", {"--count=1"}, "--count takes no value"},
        EarlyCase{"help_with_a_value", {"--help=yes"}, "--help takes no value"},
        EarlyCase{"seed_beyond_64_bits",
                  {"--generate", "1", "--seed", "18446744073709551616"},
                  "--seed: '18446744073709551616' is outside 0 to 18446744073709551615"},
        EarlyCase{"all_and_count", {"--all", "--count"}, "--count excludes --all"},
        EarlyCase{"batch_and_all", {"--batch", "--all"}, "--all excludes --batch"},
        EarlyCase{"generate_zero", {"--generate", "0"}, "--generate: '0' is less than 1"},
        EarlyCase{
            "generate_and_batch", {"--generate", "3", "--batch"}, "--batch excludes --generate"},
        EarlyCase{"seed_without_generate", {"--seed", "7"}, "--seed requires --generate"},
        EarlyCase{
            "seed_negative", {"--generate", "1", "--seed", "-7"}, "--seed: '-7' is not a number"},
        EarlyCase{"seed_with_a_sign",
                  {"--generate", "1", "--seed", "+7"},
                  "--seed: '+7' is not a number"},
        EarlyCase{"nothing_to_do",
                  {"--"},
                  "nothing to do: give a FILE ('-' for standard input), --count, --all, "
                  "--batch, --generate, --explain, "
                  "--hint, --grade, --spare or --suggest"},
        EarlyCase{"spare_in_a_batch", {"--batch", "--spare"}, "--batch excludes --spare"},
        EarlyCase{"spare_and_suggest", {"--spare", "--suggest"}, "--spare excludes --suggest"},
        EarlyCase{"suggest_and_hint", {"--hint", "--suggest"}, "--hint excludes --suggest"},
        EarlyCase{"difficulty_without_generate",
                  {"--difficulty", "hard"},
                  "--difficulty requires --generate"},
        EarlyCase{
            "difficulty_unknown",
            {"--generate", "1", "--difficulty", "Hard"},
            "--difficulty: 'Hard' is not a difficulty (easy, medium, hard, expert or beyond)"},
        EarlyCase{"difficulty_without_value",
                  {"--generate", "1", "--difficulty"},
                  "--difficulty needs a value LEVEL"},
        EarlyCase{"explain_and_hint", {"--explain", "--hint"}, "--explain excludes --hint"},
        EarlyCase{"explain_and_count", {"--explain", "--count"}, "--count excludes --explain"},
        EarlyCase{"hint_in_a_batch", {"--batch", "--hint"}, "--batch excludes --hint"},
        EarlyCase{"grade_and_count_in_a_batch",
                  {"--batch", "--grade", "--count"},
                  "--count excludes --grade"},
        EarlyCase{
            "grade_and_generate", {"--generate", "2", "--grade"}, "--generate excludes --grade"},
        EarlyCase{"grade_with_a_value", {"--grade=1"}, "--grade takes no value"}),
    testing::case_name);

// Asking for help or the version is an early exit like a mistake, but with status success and the
// text in output instead of error.
TEST(CommandLine, HelpAndVersionEndTheRunWithTextOnStandardOutput) {
  for (const char* flag : {"-h", "--help"}) {
    const auto parsed = parse({flag});
    ASSERT_TRUE(std::holds_alternative<EarlyExit>(parsed)) << flag;
    const auto& early = std::get<EarlyExit>(parsed);
    EXPECT_EQ(early.status, ExitStatus::success);
    EXPECT_EQ(early.output, usage_text());
    EXPECT_EQ(early.error, "");
  }
  // Held by value, because the variant is a temporary that ends with this statement; a reference
  // into it would dangle. Were a Command returned, std::get would throw and GoogleTest would
  // report the test as failed.
  const auto version = std::get<EarlyExit>(parse({"--version"}));
  EXPECT_EQ(version.status, ExitStatus::success);
  // The three parts are joined by the compiler, so SUMGRID_VERSION must expand to a string
  // literal.
  EXPECT_EQ(version.output, "sumgrid " SUMGRID_VERSION "\n");
}

// Each text searched for begins with a line break and two spaces and ends with a space. A mention
// of --all inside another option's description therefore does not count, nor does a longer name
// that merely starts the same.
TEST(CommandLine, HelpNamesEveryOptionOnALineOfItsOwn) {
  const std::string help = usage_text();
  for (const char* option :
       {"\n  --count ", "\n  --all ", "\n  --max N ", "\n  --batch [FILE] ", "\n  --generate N ",
        "\n  --seed S ", "\n  --explain ", "\n  --hint ", "\n  --grade ", "\n  --spare ",
        "\n  --suggest ", "\n  --difficulty L ", "\n  -h, --help ", "\n  --version "}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  EXPECT_NE(help.find("Exit status: 0"), std::string::npos);
}

// --help and the manual page describe the same options.
TEST(CommandLine, TheManualPageDescribesEveryOptionOfTheHelp) {
  std::ifstream file(SUMGRID_MANUAL_PAGE_SOURCE);
  // Without this stop, a page that cannot be opened would read as empty and every option would be
  // reported missing instead of the file.
  ASSERT_TRUE(file) << SUMGRID_MANUAL_PAGE_SOURCE;
  // The empty braces make an end-of-stream iterator, so the string takes the whole file, line
  // breaks included.
  const std::string page{std::istreambuf_iterator<char>(file), {}};
  const std::string help = usage_text();
  // Counts names, not lines: a line with a short and a long form adds two.
  int options = 0;
  // Finds each line of the help that starts with two spaces and a dash. Indented text that starts
  // otherwise is passed over, and the search resumes one character on, so no line is met twice.
  for (std::size_t at = help.find("\n  -"); at != std::string::npos;
       at = help.find("\n  -", at + 1)) {
    // Each option of the help, e.g. "--max" of "  --max N   with --all: ...".
    std::size_t start = at + 3;
    // Goes through the names at the head of one option line. For "\n  -h, --help " found at 0,
    // start is 3 and end is 5, the comma, which gives "-h"; start moves to 7 and end to 13, which
    // gives "--help".
    while (start < help.size() && help[start] != ' ' && help[start] != '\n') {
      const std::size_t end = help.find_first_of(" ,\n", start);
      std::string name = help.substr(start, end - start);
      std::string in_roff;  // the page writes "-" as "\-"
      // Doubles as the escape for every dash, so "--max" is looked up as "\-\-max". Both arms of
      // the choice are strings because they need one common type.
      for (const char c : name) in_roff += c == '-' ? std::string("\\-") : std::string(1, c);
      EXPECT_NE(page.find(in_roff), std::string::npos) << name;
      ++options;
      // A comma means another name follows after one space, hence the step of 2. Anything else
      // ends the names, and setting start to the size of the help ends the inner loop before it
      // reaches the placeholder or the description.
      start = help[end] == ',' ? end + 2 : help.size();
    }
  }
  // Guards the loop itself: if the layout of the help changed and the search matched nothing, no
  // name would be checked and the test would pass without it. An option added to the help or
  // removed from it changes this number.
  EXPECT_EQ(options, 20);  // -h and --help, -j and --jobs, and the sixteen others
}

}  // namespace
}  // namespace sumgrid
