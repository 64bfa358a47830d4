// A batch of puzzles, one per line, end to end in memory: the reading floor
// (strtol over the text and a hand-written integer writer, nothing solved),
// the batch mode itself (read, solve, write), the same writing JSON Lines
// (--batch --json), the batch mode reading the set from a file as the
// program does (FileInput: the same reads of the system, 64 KiB at a time),
// and the plain search in place of the solver, in puzzles per second, on
// named sets:
//   well-posed      puzzles with exactly one completion (the generator's, seeded)
//   random-targets  a random grid's targets nudged, a few cells given: mostly
//                   without completion
//   hard            bench/hard_puzzles.txt and bench/solver_hard_puzzles.txt
// Before anything is timed, the batch's answers are checked line by line
// against the plain search, and its JSON Lines against its text answers;
// the run stops if they differ.
//
//   batch_benchmark [--benchmark_filter=well-posed] [other Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "file_input.hpp"
#include "modes.hpp"
#include "puzzle_io.hpp"
#include "sumgrid/generator.hpp"
#include "testkit/plain_search.hpp"
#include "testkit/puzzle_file.hpp"
#include "testkit/random_puzzles.hpp"
#include "testkit/string_sink.hpp"

namespace {

using sumgrid::Grid;
using sumgrid::Targets;
using sumgrid::testing::StringSink;

struct PuzzleSet {
  std::string text;  // one puzzle per line
  std::size_t lines = 0;
};

void add_line(PuzzleSet& set, const Grid& grid, const Targets& targets) {
  set.text += sumgrid::PuzzleLine(grid, targets).text();
  ++set.lines;
}

PuzzleSet well_posed(int count) {
  PuzzleSet set;
  sumgrid::Random random(20261213);
  for (int n = 0; n < count; ++n) {
    Grid grid;
    Targets targets{};
    sumgrid::generate_puzzle(random, grid, targets);
    add_line(set, grid, targets);
  }
  return set;
}

PuzzleSet random_targets(int count) {
  PuzzleSet set;
  sumgrid::testing::PuzzleSource source(20261213);
  for (int n = 0; n < count; ++n) {
    const auto full = source.filled();
    sumgrid::testing::Puzzle p{sumgrid::testing::targets_of(full), source.give(full, 6)};
    source.nudge(p.targets, 2);
    add_line(set, sumgrid::testing::make_grid(p.cells), p.targets);
  }
  return set;
}

PuzzleSet from_files(std::initializer_list<const char*> files) {
  PuzzleSet set;
  for (const char* file : files) {
    for (const auto& p :
         sumgrid::testing::load_puzzles(std::string(SUMGRID_SOURCE_DIR) + "/" + file)) {
      add_line(set, sumgrid::testing::make_grid(p.cells), p.targets);
    }
  }
  return set;
}

// The floor: every number read with strtol and written back with the
// plainest decimal writer, one output line per input line.
void echo_numbers(const std::string& text, std::string& out) {
  const char* at = text.c_str();
  char* end = nullptr;
  while (*at != '\0') {
    for (int n = 0; n < sumgrid::kInputNumbers; ++n) {
      long value = std::strtol(at, &end, 10);
      at = end;
      char digits[12];
      int k = 0;
      const bool negative = value < 0;
      if (negative) value = -value;
      do {
        digits[k++] = static_cast<char>('0' + value % 10);
        value /= 10;
      } while (value != 0);
      if (negative) out += '-';
      while (k > 0) out += digits[--k];
      out += n + 1 < sumgrid::kInputNumbers ? ' ' : '\n';
    }
    while (*at == '\n' || *at == ' ') ++at;
  }
}

// The batch's work with the plain search in place of the solver.
void plain_batch(const std::string& text, std::string& out) {
  std::stringbuf in(text);
  while (true) {
    Grid grid;
    Targets targets{};
    const auto outcome = sumgrid::read_puzzle_line(in, grid, targets);
    if (std::holds_alternative<sumgrid::LineRead>(outcome) &&
        std::get<sumgrid::LineRead>(outcome) == sumgrid::LineRead::end) {
      return;
    }
    std::uint64_t calls = 0;
    if (sumgrid::plain::solve_from(0, grid, targets, calls) != 0) {
      out += sumgrid::PuzzleLine(grid, targets).text();
    } else {
      out += "none\n";
    }
  }
}

void reading_floor(benchmark::State& state, const PuzzleSet& set) {
  std::string out;
  while (state.KeepRunning()) {
    out.clear();
    echo_numbers(set.text, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.lines));
}

void batch_mode(benchmark::State& state, const PuzzleSet& set, sumgrid::Format format) {
  StringSink out;
  StringSink errors;
  while (state.KeepRunning()) {
    out.clear();
    std::stringbuf in(set.text);
    benchmark::DoNotOptimize(
        sumgrid::solve_batch(in, sumgrid::BatchAnswer::first_completion, out, errors, 1, format));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.lines));
}

// The JSON Lines a batch of well-formed lines answers, one per text answer
// (the puzzle line completed, or "none"), each written here by hand from the
// text's last sixteen numbers: {"line":L,"completion":[...]} or null.
std::string json_of_text_answers(const std::string& answers) {
  std::string json;
  std::istringstream lines(answers);
  std::string line;
  for (std::uint64_t number = 1; std::getline(lines, line); ++number) {
    json += "{\"line\":" + std::to_string(number) + ",\"completion\":";
    if (line == "none") {
      json += "null}\n";
      continue;
    }
    std::istringstream numbers(line);
    std::vector<std::string> fields{std::istream_iterator<std::string>(numbers), {}};
    const auto cells = fields.end() - (sumgrid::kInputNumbers - sumgrid::kTargetCount);
    json += '[';
    for (auto field = cells; field != fields.end(); ++field) {
      json += (field == cells ? "" : ",") + *field;
    }
    json += "]}\n";
  }
  return json;
}

// The set in a file of its own, as a person would give it to --batch.
std::string written_to_file(const char* name, const PuzzleSet& set) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("sumgrid-batch-benchmark-" + std::string(name) + ".txt");
  std::ofstream(path, std::ios::binary) << set.text;
  return path.string();
}

void batch_from_file(benchmark::State& state, const std::string& path, std::size_t lines) {
  StringSink out;
  StringSink errors;
  while (state.KeepRunning()) {
    out.clear();
    sumgrid::FileInput in(path);
    benchmark::DoNotOptimize(
        sumgrid::solve_batch(in, sumgrid::BatchAnswer::first_completion, out, errors));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines));
}

void plain_search(benchmark::State& state, const PuzzleSet& set) {
  std::string out;
  while (state.KeepRunning()) {
    out.clear();
    plain_batch(set.text, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.lines));
}

// Builds the sets, checks the batch against the plain search on each, and
// registers the benchmarks; false when they disagree.
bool register_sets() {
  static const std::pair<const char*, PuzzleSet> sets[] = {
      {"well-posed", well_posed(2000)},
      {"random-targets", random_targets(2000)},
      {"hard", from_files({"bench/hard_puzzles.txt", "bench/solver_hard_puzzles.txt"})},
  };
  for (const auto& [name, set] : sets) {
    StringSink answers;
    StringSink errors;
    std::stringbuf in(set.text);
    sumgrid::solve_batch(in, sumgrid::BatchAnswer::first_completion, answers, errors);
    std::string expected;
    plain_batch(set.text, expected);
    if (answers.text() != expected || !errors.text().empty()) {
      std::cerr << "batch_benchmark: the batch and the plain search disagree on " << name << '\n';
      return false;
    }
    StringSink json;
    std::stringbuf again(set.text);
    sumgrid::solve_batch(again, sumgrid::BatchAnswer::first_completion, json, errors, 1,
                         sumgrid::Format::json);
    if (json.text() != json_of_text_answers(expected) || !errors.text().empty()) {
      std::cerr << "batch_benchmark: the batch's JSON and its text disagree on " << name << '\n';
      return false;
    }
    benchmark::RegisterBenchmark((std::string("floor/") + name).c_str(), reading_floor, set);
    benchmark::RegisterBenchmark((std::string("batch/") + name).c_str(), batch_mode, set,
                                 sumgrid::Format::text);
    benchmark::RegisterBenchmark((std::string("batch-json/") + name).c_str(), batch_mode, set,
                                 sumgrid::Format::json);
    benchmark::RegisterBenchmark((std::string("file/") + name).c_str(), batch_from_file,
                                 written_to_file(name, set), set.lines);
    benchmark::RegisterBenchmark((std::string("plain/") + name).c_str(), plain_search, set)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  try {
    if (!register_sets()) return 1;
  } catch (const std::exception& error) {
    std::cerr << "batch_benchmark: " << error.what() << '\n';
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
