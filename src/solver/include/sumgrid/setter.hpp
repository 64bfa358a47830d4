// What a person setting a puzzle asks of it, beyond its count and grade:
// which givens could go, and which given would narrow a puzzle with several
// completions the most. Exact answers from counting (count_completions);
// nothing here allocates, does I/O or writes the caller's grid.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "sumgrid/solver.hpp"

namespace sumgrid {

// The givens of a puzzle with exactly one completion that are spare: each,
// made open on its own with the others kept, leaves the puzzle with exactly
// one completion still. A mask with bit i set for the cell with cell index i;
// 0 when no given is spare and also when the puzzle does not have exactly one
// completion (its givens are then not what a setter would keep, and none is
// spare in this sense). Any 32-bit targets and givens; at most seventeen
// counts.
std::uint16_t spare_givens(const Grid& grid, const Targets& targets);

// An open cell and a value for it, with how many completions the puzzle keeps
// once that value is given there.
struct Suggestion {
  int cell;                   // cell index, 0..15
  std::int32_t value;         // 1..9
  std::uint64_t completions;  // at least 1, and fewer than the puzzle has
};

// For a puzzle with more than one completion: the given that leaves the
// fewest completions among all values that some completion has in an open
// cell; of equals, the first cell in reading order (row by row), then the
// smallest value. Nothing when the puzzle has no completion or only one.
// Any 32-bit targets and givens; at most 1 + 8 counts per open cell, fewer
// where the values counted so far already account for every completion.
std::optional<Suggestion> suggest_given(const Grid& grid, const Targets& targets);

// The givens of a puzzle with no completion that are each the one value in
// the way of a completion: made open on its own, with the others kept, the
// given leaves the puzzle with exactly one completion, whose value for that
// cell is in `values`. For a person's wrong entry in a puzzle that has one
// completion, that entry is among them. No cell when the puzzle has a
// completion. Any 32-bit targets and givens; at most seventeen counts and
// sixteen searches.
struct InTheWay {
  std::uint16_t cells = 0;                // bit i for the given with cell index i
  std::array<std::int32_t, 16> values{};  // for each cell in `cells`: its completion's value
};
InTheWay givens_in_the_way(const Grid& grid, const Targets& targets);

}  // namespace sumgrid
