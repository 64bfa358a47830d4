/*
 * Turns a file into puzzles in two passes: notes are cut off line by line, then puzzles are read
 * one after another from the joined text, so that line breaks do not decide where a puzzle ends.
 * Named sets are loaded through the same function, and a failure in one of them leaves the caller
 * with no list at all.
 */
#include "testkit/puzzle_file.hpp"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "puzzle_io.hpp"

namespace sumgrid::testing {

std::vector<Puzzle> load_puzzles(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot open " + path);
  std::string text;
  for (std::string line; std::getline(file, line);) {
    // Without a '#', find() gives npos and the whole line is kept. The line break added next keeps
    // "19" and "20" on neighbouring lines from joining into "1920".
    text.append(line, 0, line.find('#'));
    text += '\n';
  }

  std::vector<Puzzle> puzzles;
  std::stringbuf input(text);
  while (true) {
    // Blanks are skipped first, so those after the last puzzle count as the end and not as a
    // puzzle cut short. sgetc() only peeks, which leaves the first character for read_puzzle().
    int c = input.sgetc();
    while (c != std::char_traits<char>::eof() && std::isspace(c) != 0) c = input.snextc();
    if (c == std::char_traits<char>::eof()) return puzzles;
    Grid grid = make_grid({});
    Targets targets{};
    if (auto error = read_puzzle(input, grid, targets)) {
      throw std::runtime_error(path + ", puzzle " + std::to_string(puzzles.size() + 1) + ": " +
                               describe(*error));
    }
    Rows cells = values_of(grid);
    for (std::size_t k = 0; k < cells.size(); ++k) {
      if (flags_of(grid)[k] == 0) cells[k] = 0;  // as typed: 0 for an open cell
    }
    puzzles.push_back({targets, cells});
  }
}

std::vector<LabelledPuzzle> load_named_sets(const std::string& source_dir,
                                            std::span<const NamedFile> sets) {
  std::vector<LabelledPuzzle> labelled;
  for (const auto& [name, path] : sets) {
    const std::vector<Puzzle> puzzles = load_puzzles(source_dir + "/" + path);
    for (std::size_t k = 0; k < puzzles.size(); ++k) {
      std::string label = name;
      if (puzzles.size() > 1) label += '/' + std::to_string(k + 1);
      labelled.push_back({std::move(label), puzzles[k]});
    }
  }
  return labelled;
}

}  // namespace sumgrid::testing
