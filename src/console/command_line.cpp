#include "command_line.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "arguments.hpp"

namespace sumgrid {
namespace {

// A validator for an option whose value is a whole number of at least
// `least`, described in messages as `what`. (CLI11's own conversion wraps
// "-1" round to 2^64 - 1 and saturates numbers that are too large, so values
// are checked here.)
CLI::Validator unsigned_at_least(std::uint64_t least, const std::string& what) {
  // CLI11 hands validators a mutable string; this one only reads it.
  // cppcheck-suppress constParameter
  return {[least, what](std::string& text) { return whole_number_problem(text, least, what); }, "",
          "unsigned"};
}

// A validator for --difficulty: one of the five names, as written.
CLI::Validator difficulty_name_check() {
  // cppcheck-suppress constParameter
  return {[](std::string& text) { return difficulty_problem(text); }, "", "difficulty"};
}

// A validator for an option whose value `problem` checks, e.g. --symmetry.
CLI::Validator checked_by(std::string (*problem)(std::string_view), const char* name) {
  // cppcheck-suppress constParameter
  return {[problem](std::string& text) { return problem(text); }, "", name};
}

// CLI11's wording where a person would put it more plainly.
std::string plainly(std::string problem) {
  const std::string flag_value = " was given a disallowed flag override";
  if (problem.ends_with(flag_value)) {
    return "--" + problem.substr(0, problem.size() - flag_value.size()) + " takes no value";
  }
  const std::string missing = ": 1 required ";
  if (const auto at = problem.find(missing);
      at != std::string::npos && problem.ends_with(" missing")) {
    const std::string name = problem.substr(0, at);
    const std::string value = problem.substr(at + missing.size());
    return name + " needs a value " + value.substr(0, value.size() - 8);
  }
  return problem;
}

EarlyExit usage_error(std::string problem) {
  problem = plainly(problem);
  for (char& c : problem) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return {ExitStatus::usage, {}, usage_message(problem)};
}

// What is wrong with an argument that no option or FILE took.
std::string unexpected(const std::string& argument) {
  if (argument.size() > 1 && argument[0] == '-') {
    return "unknown option '" + argument.substr(0, argument.find('=')) + "'";
  }
  return "one FILE at most: '" + argument + "' is a second";
}

}  // namespace

std::string usage_text() {
  return "Usage: sumgrid [OPTION]... [FILE]\n"
         "Solve the 4x4 line-sum puzzle: fill each empty cell with 1 to 9 so that every\n"
         "row, column and diagonal adds up to its target.\n"
         "\n"
         "Without arguments, solve the puzzle on standard input, print its first\n"
         "completion as four rows, then wait for a key. Given a FILE ('-' for standard\n"
         "input), solve the puzzle in it and do not wait; a FILE holds one puzzle, with\n"
         "only blank lines and comments after it. Every option that reads a\n"
         "puzzle reads FILE, or standard input when there is none, answers as soon as\n"
         "its puzzle (with --batch: each line) has arrived, and skips blank lines and\n"
         "'#' comment lines.\n"
         "\n"
         "  --count          print the number of completions\n"
         "  --all            print every completion, an empty line between two\n"
         "  --max N          with --all: stop after N completions\n"
         "  --batch [FILE]   one puzzle per line, one answer per line; with --count,\n"
         "                   counts (also --batch=FILE)\n"
         "  --generate N     write N new puzzles, each with exactly one completion\n"
         "  --seed S         with --generate: the seed (0 to 2^64-1) to repeat a run\n"
         "  --explain        print the steps that solve the puzzle, one per line, then\n"
         "                   the completed grid and the grade\n"
         "  --hint           print the explanation's first steps, up to the first value\n"
         "                   they place, in one line; or why there is none\n"
         "  --grade          print the grade: easy, medium, hard, expert or beyond\n"
         "                   (none: no completion, several: more than one); with\n"
         "                   --batch, one grade per puzzle\n"
         "  --spare          print the givens that could each go with the puzzle keeping\n"
         "                   its one completion, one \"row R, column C\" a line with the\n"
         "                   grade without it; or how many completions it has instead\n"
         "  --suggest        print the given (\"row R, column C is V\") that leaves a\n"
         "                   puzzle with several completions the fewest\n"
         "  --difficulty L   with --generate: puzzles of exactly that grade (easy, medium,\n"
         "                   hard, expert, beyond); no given can go without the grade\n"
         "                   getting harder or a second completion\n"
         "  --symmetry S     with --generate: the givens' pattern is symmetric: none,\n"
         "                   rotate (half turn), mirror (left-right) or diagonal (about\n"
         "                   the main diagonal); no such pair of givens can go without\n"
         "                   a second completion or a change of grade\n"
         "  --givens N       with --generate: exactly N givens (0 to 16)\n"
         "  -j, --jobs N     with --batch or --generate: the work on N threads (0: one\n"
         "                   per core; 1 by default), the same output at any N\n"
         "  --json           with any of the above or a FILE: each answer as JSON, one\n"
         "                   object; with --all, --batch and --generate one a line\n"
         "  -h, --help       show this help and exit\n"
         "  --version        show the version and exit\n"
         "\n"
         "Input: 26 integers separated by white space: the targets of columns 1-4,\n"
         "the main diagonal, the anti-diagonal and rows 1-4, then 16 cells, 0 if empty.\n"
         "A sign starts a new number; any other character glued to a number is an error.\n"
         "\n"
         "An option with a value is given once at most.\n"
         "\n"
         "Exit status: 0 answered (also when there is no completion), 1 bad input, a FILE\n"
         "that cannot be read or an output error, 2 usage error, 3 no puzzle of the\n"
         "difficulty, symmetry or number of givens asked for was found.\n";
}

std::variant<Command, EarlyExit> parse_command_line(int argc, const char* const* argv) {
  CLI::App app("", "sumgrid");
  app.set_help_flag();  // -h and --help are answered below, with usage_text()
  // The same options everywhere: on Windows CLI11 would otherwise take an
  // argument such as a path "/puzzles/book.txt" for an option "/puzzles...".
  app.allow_windows_style_options(false);
  // A flag takes no value ("--count=1" is a mistake, not a yes). An option
  // with a value is given once at most (checked below): of two values, the
  // one dropped would be a mistake unseen.
  app.option_defaults()->disable_flag_override()->multi_option_policy(
      CLI::MultiOptionPolicy::TakeLast);

  bool help = false;
  bool version = false;
  bool json = false;
  std::string limit;
  std::string puzzles;
  std::string seed;
  std::string batch_file;
  std::string file;
  std::string difficulty;
  std::string symmetry;
  std::string givens;
  std::string jobs;
  app.add_flag("-h,--help", help);
  app.add_flag("--version", version);
  // Each mode's option, in the table's order, each with the options that
  // only it takes right after it. A mode that reads one puzzle is a flag.
  std::array<CLI::Option*, kModes.size()> asked{};
  CLI::Option* batch_option = nullptr;
  CLI::Option* generate_option = nullptr;
  // The options given once at most besides --batch, whose second value would
  // silently take the first one's place.
  std::vector<CLI::Option*> once;
  for (const ModeRow& row : kModes) {
    const std::string name = "--" + std::string(row.name);
    CLI::Option*& option = asked.at(static_cast<std::size_t>(row.mode));
    if (row.mode == Mode::solve) continue;  // a FILE alone
    if (row.mode == Mode::batch) {
      // --batch takes its FILE as a value too: "--batch FILE", "--batch=FILE".
      // Without one it reads "-", standard input, unless a FILE stands elsewhere.
      option = batch_option = app.add_option(name, batch_file)->expected(0, 1)->default_str("-");
    } else if (row.mode == Mode::generate) {
      option = generate_option =
          app.add_option(name, puzzles)->type_name("N")->check(unsigned_at_least(1, "a count"));
      once.push_back(generate_option);
      once.push_back(app.add_option("--seed", seed)
                         ->type_name("S")
                         ->check(unsigned_at_least(0, "a number"))
                         ->needs(generate_option));
      once.push_back(app.add_option("--difficulty", difficulty)
                         ->type_name("LEVEL")
                         ->check(difficulty_name_check())
                         ->needs(generate_option));
      once.push_back(app.add_option("--symmetry", symmetry)
                         ->type_name("S")
                         ->check(checked_by(symmetry_problem, "symmetry"))
                         ->needs(generate_option));
      once.push_back(app.add_option("--givens", givens)
                         ->type_name("N")
                         ->check(checked_by(givens_problem, "givens"))
                         ->needs(generate_option));
    } else {
      option = app.add_flag(name);
    }
    if (row.takes == Takes::limit) {
      once.push_back(app.add_option("--max", limit)
                         ->type_name("N")
                         ->check(unsigned_at_least(1, "a count"))
                         ->needs(option));
    }
  }
  // One mode at a time, but for the answers a batch gives each line.
  for (const ModeRow& row : kModes) {
    CLI::Option* option = asked.at(static_cast<std::size_t>(row.mode));
    if (option == nullptr || row.reads != Reads::puzzle) continue;
    for (const ModeRow& other : kModes) {
      CLI::Option* against = asked.at(static_cast<std::size_t>(other.mode));
      if (other.mode == row.mode || against == nullptr) continue;
      if (other.mode == Mode::batch && row.per_line) continue;
      option->excludes(against);
    }
  }
  generate_option->excludes(batch_option);
  auto* jobs_option =
      app.add_option("-j,--jobs", jobs)->type_name("N")->check(unsigned_at_least(0, "a number"));
  once.push_back(jobs_option);
  app.add_flag("--json", json);
  auto* file_option = app.add_option("FILE", file);
  // Arguments that nothing takes are named below, in words of this program.
  app.allow_extras();

  // "--" ends the options: what follows is FILE, whatever it looks like. It
  // is split off here, as CLI11 would take a "--" after --batch for the end
  // of that option's values and go on reading options after it.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto marker = std::find(arguments.begin(), arguments.end(), "--");
  const std::vector<std::string> operands(marker == arguments.end() ? marker : marker + 1,
                                          arguments.end());
  // "--batch=" names a file, the one with the empty name, which no system
  // opens: a usage error, as CLI11 would take it for a --batch without a
  // value.
  const bool batch_named_empty = std::find(arguments.begin(), marker, "--batch=") != marker;
  arguments.erase(marker, arguments.end());
  try {
    // CLI11 takes the arguments without the program's name, last first.
    std::reverse(arguments.begin(), arguments.end());
    app.parse(arguments);
  } catch (const CLI::ParseError& error) {
    return usage_error(error.what());
  }
  if (!app.remaining().empty()) return usage_error(unexpected(app.remaining().front()));
  if (help) return EarlyExit{ExitStatus::success, usage_text(), {}};
  if (version) return EarlyExit{ExitStatus::success, "sumgrid " SUMGRID_VERSION "\n", {}};

  // --batch takes one FILE at most, so it is given once: a second one would
  // silently drop the first one's FILE.
  if (batch_option->count() > 1) {
    const auto& given = batch_option->results();
    std::vector<std::string> named;
    std::copy_if(given.begin(), given.end(), std::back_inserter(named),
                 [](const std::string& name) { return !name.empty() && name != "-"; });
    if (named.size() > 1) return usage_error("one FILE at most: '" + named[1] + "' is a second");
    return usage_error("--batch is given once at most");
  }

  for (const CLI::Option* option : once) {
    if (option->count() > 1) return usage_error(option->get_name() + " is given once at most");
  }

  Command command;
  const auto given = [&asked](Mode mode) {
    return asked.at(static_cast<std::size_t>(mode))->count() > 0;
  };
  for (const ModeRow& row : kModes) {
    if (row.per_line && row.mode != Mode::solve && given(row.mode)) command.answer = *row.per_line;
  }
  const bool batch = given(Mode::batch);
  if (batch) {
    command.mode = Mode::batch;
  } else if (file_option->count() == 0 && operands.empty() &&
             std::none_of(kModes.begin(), kModes.end(), [&](const ModeRow& row) {
               return row.mode != Mode::solve && given(row.mode);
             })) {
    std::string modes;
    for (const ModeRow& row : kModes) {
      if (row.mode == Mode::solve) continue;
      modes += row.mode == kModes.back().mode ? " or --" : ", --";
      modes += row.name;
    }
    return usage_error("nothing to do: give a FILE ('-' for standard input)" + modes);
  } else {
    for (const ModeRow& row : kModes) {
      if (row.mode != Mode::solve && given(row.mode)) command.mode = row.mode;
    }
  }
  if (json) command.format = Format::json;
  if (command.mode == Mode::list && !limit.empty()) command.limit = parse_whole_number(limit);
  if (command.mode == Mode::generate) {
    command.puzzles = *parse_whole_number(puzzles);
    if (!seed.empty()) command.seed = parse_whole_number(seed);
    if (!difficulty.empty()) command.difficulty = parse_difficulty(difficulty);
    if (!symmetry.empty()) command.shape.symmetry = *parse_symmetry(symmetry);
    if (!givens.empty()) command.shape.givens = static_cast<int>(*parse_whole_number(givens));
  }

  if (jobs_option->count() > 0) {
    if (mode_row(command.mode).reads == Reads::puzzle) {
      return usage_error("--jobs goes with --batch or --generate");
    }
    const std::uint64_t asked_jobs = *parse_whole_number(jobs);
    if (asked_jobs > kMostJobs) {
      return usage_error("--jobs: " + jobs + " is more than " + std::to_string(kMostJobs));
    }
    command.jobs = static_cast<unsigned>(asked_jobs);
  }

  // The FILE, wherever it was given: as --batch's value, among the options
  // or after "--"; one at most.
  std::vector<std::string> files;
  if (batch_named_empty) {
    files.emplace_back();
  } else if (batch && batch_file != "-") {
    files.push_back(batch_file);
  }
  if (file_option->count() > 0) files.push_back(file);
  files.insert(files.end(), operands.begin(), operands.end());
  if (files.size() > 1) return usage_error("one FILE at most: '" + files[1] + "' is a second");
  if (!files.empty()) {
    if (mode_row(command.mode).reads == Reads::nothing) {
      return usage_error("--" + std::string(mode_row(command.mode).name) + " reads no FILE");
    }
    if (files.front().empty()) {
      return usage_error("FILE is empty: name a file, or '-' for standard input");
    }
    command.file = files.front();
  }
  return command;
}

}  // namespace sumgrid
