// Builders shared by the tests: puzzles written the way a person types them,
// row by row, with 0 for an empty cell.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "sumgrid/solver.hpp"

namespace sumgrid::testing {

using Rows = std::array<std::int32_t, 16>;  // row by row; 0 marks an open cell

struct Puzzle {
  Targets targets;
  Rows cells;
};

// The place of row r, column c in Rows.
constexpr std::size_t at(int r, int c) {
  return (static_cast<std::size_t>(r) * 4) + static_cast<std::size_t>(c);
}

// The grid a run starts from: given cells fixed, open cells at value 1.
inline Grid make_grid(const Rows& cells) {
  Grid grid;
  grid.values.fill(1);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const std::int32_t v = cells[at(r, c)];
      if (v != 0) {
        grid.values[cell_index(r, c)] = v;
        grid.fixed[cell_index(r, c)] = 1;
      }
    }
  }
  return grid;
}

// A grid holding exactly `values` (row by row, 0 included), every cell fixed.
inline Grid filled_grid(const Rows& values) {
  Grid grid;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) grid.values[cell_index(r, c)] = values[at(r, c)];
  }
  grid.fixed.fill(1);
  return grid;
}

// The values row by row, open cells included.
inline Rows values_of(const Grid& grid) {
  Rows rows{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) rows[at(r, c)] = grid.values[cell_index(r, c)];
  }
  return rows;
}

// The flags row by row.
inline Rows flags_of(const Grid& grid) {
  Rows rows{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) rows[at(r, c)] = grid.fixed[cell_index(r, c)];
  }
  return rows;
}

// The flags a grid built from `cells` starts with: 1 exactly where given.
inline Rows given_flags(const Rows& cells) {
  Rows rows{};
  for (std::size_t k = 0; k < cells.size(); ++k) rows[k] = cells[k] != 0 ? 1 : 0;
  return rows;
}

// The targets that a completely filled grid (row by row) meets.
inline Targets targets_of(const Rows& v) {
  const auto value = [&](int r, int c) { return std::int64_t{v[at(r, c)]}; };
  const auto sum = [&](auto cell_of) {
    std::int64_t total = 0;
    for (int k = 0; k < 4; ++k) total += cell_of(k);
    return static_cast<std::int32_t>(total);
  };
  Targets t{};
  for (int j = 0; j < 4; ++j) {
    t[column_target(j)] = sum([&](int k) { return value(k, j); });
    t[row_target(j)] = sum([&](int k) { return value(j, k); });
  }
  t[kMainDiagonal] = sum([&](int k) { return value(k, k); });
  t[kAntiDiagonal] = sum([&](int k) { return value(k, 3 - k); });
  return t;
}

// The 26 numbers of a puzzle as a person would type them.
inline std::string puzzle_text(const Puzzle& p) {
  std::string text;
  for (const std::int32_t t : p.targets) text += std::to_string(t) + ' ';
  for (std::size_t k = 0; k < p.cells.size(); ++k) {
    text += k % 4 == 0 ? '\n' : ' ';
    text += std::to_string(p.cells[k]);
  }
  return text + '\n';
}

// The worked example as a person types it, and what the program writes for it.
inline constexpr const char* kWorkedText =
    "16 19 20 20 24 20 18 17 21 19\n8 1 6 3\n3 0 0 0\n4 0 2 0\n1 0 0 9\n";
inline constexpr const char* kWorkedOutput =
    "8 | 1 | 6 | 3 | \n3 | 5 | 7 | 2 | \n4 | 9 | 2 | 6 | \n1 | 4 | 5 | 9 | \n";

// Puzzles and results worked by hand.
inline constexpr Targets kExampleTargets = {16, 19, 20, 20, 24, 20, 18, 17, 21, 19};
inline constexpr Puzzle kWorkedExample = {kExampleTargets,
                                          {8, 1, 6, 3, 3, 0, 0, 0, 4, 0, 2, 0, 1, 0, 0, 9}};
inline constexpr Rows kWorkedSolution = {8, 1, 6, 3, 3, 5, 7, 2, 4, 9, 2, 6, 1, 4, 5, 9};
inline constexpr Puzzle kEmptyExample = {kExampleTargets, {}};
inline constexpr Rows kEmptySolution = {1, 1, 7, 9, 1, 9, 2, 5, 8, 3, 9, 1, 6, 6, 2, 5};
// Four completions, with 1, 2, 3 or 4 at row 0, column 1.
inline constexpr Puzzle kFourCompletions = {kExampleTargets,
                                            {8, 0, 0, 3, 3, 5, 7, 2, 4, 9, 2, 6, 1, 0, 0, 9}};

}  // namespace sumgrid::testing
