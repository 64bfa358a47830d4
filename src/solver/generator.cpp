#include "sumgrid/generator.hpp"

#include <array>
#include <utility>

#include "sumgrid/count.hpp"
#include "sumgrid/grid.hpp"

namespace sumgrid {
namespace {

constexpr std::uint64_t rotate_left(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15U);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9U;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebU;
  return z ^ (z >> 31);
}

}  // namespace

Random::Random(std::uint64_t seed) {
  for (std::uint64_t& word : state_) word = splitmix64(seed);
}

std::uint64_t Random::next() {
  const std::uint64_t result = rotate_left(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotate_left(state_[3], 45);
  return result;
}

std::uint64_t Random::below(std::uint64_t bound) {
  // 2^64 mod bound: the lowest draws, which would make the low remainders one
  // more likely than the others.
  const std::uint64_t skipped = (0 - bound) % bound;
  while (true) {
    const std::uint64_t draw = next();
    if (draw >= skipped) return draw % bound;
  }
}

bool has_one_completion(const Grid& grid, const Targets& targets) {
  return count_completions(grid, targets) == 1;
}

namespace {

// A grid of values 1..9 drawn cell by cell, every cell given, with the ten
// line sums it meets as the targets; then an order of the cells drawn at
// random, in which they are offered for opening.
std::array<int, 16> draw_filled(Random& random, Grid& grid, Targets& targets) {
  for (std::int32_t& value : grid.values) value = 1 + static_cast<std::int32_t>(random.below(9));
  grid.fixed.fill(1);
  targets.fill(0);
  for (int line = 0; line < kTargetCount; ++line) {
    for (const int i : kLineCells[line]) targets[line] += grid.values[i];
  }

  // Fisher-Yates over the cell indices, with the portable draw.
  std::array<int, 16> order{};
  for (int i = 0; i < 16; ++i) order[i] = i;
  for (int k = 15; k > 0; --k) {
    std::swap(order[k], order[random.below(static_cast<std::uint64_t>(k) + 1)]);
  }
  return order;
}

// Opens each cell in `order` unless the puzzle would then fail `keeps`.
// When `keeps` only ever fails more as cells open (fewer givens never make a
// puzzle unique again, nor easier), a cell that could not be opened while
// more cells were given cannot be opened at the end either: the puzzle left
// is minimal for `keeps`.
template <typename Keeps>
void open_cells(Grid& grid, const std::array<int, 16>& order, Keeps keeps) {
  for (const int i : order) {
    grid.fixed[i] = 0;
    if (!keeps(grid)) grid.fixed[i] = 1;
  }
  for (int i = 0; i < 16; ++i) {
    if (grid.fixed[i] == 0) grid.values[i] = 1;
  }
}

// One attempt by difficulty on a drawn grid: see open_to_difficulty.
bool open_within(Grid& grid, const Targets& targets, const std::array<int, 16>& order,
                 Difficulty difficulty) {
  // The rules prove a puzzle they complete unique, so only the levels that
  // may stall (the trial tries every candidate of a puzzle with several
  // completions before giving up) ask for the count first.
  const bool count_first = difficulty >= Difficulty::expert;
  open_cells(grid, order, [&](const Grid& g) {
    return (!count_first || has_one_completion(g, targets)) &&
           solvable_within(g, targets, difficulty);
  });
  return difficulty == Difficulty::easy ||
         !solvable_within(grid, targets, static_cast<Difficulty>(static_cast<int>(difficulty) - 1));
}

}  // namespace

void generate_puzzle(Random& random, Grid& grid, Targets& targets, UniquenessTest unique) {
  const std::array<int, 16> order = draw_filled(random, grid, targets);
  open_cells(grid, order, [&](const Grid& g) { return unique(g, targets); });
}

bool generate_puzzle(Random& random, Difficulty difficulty, Grid& grid, Targets& targets) {
  for (int attempt = 0; attempt < kDifficultyAttempts; ++attempt) {
    const std::array<int, 16> order = draw_filled(random, grid, targets);
    if (open_within(grid, targets, order, difficulty)) return true;
  }
  return false;
}

Draw draw_puzzle(Random& random) {
  Draw draw;
  draw.order = draw_filled(random, draw.grid, draw.targets);
  return draw;
}

void open_puzzle(Draw& draw, UniquenessTest unique) {
  open_cells(draw.grid, draw.order, [&](const Grid& g) { return unique(g, draw.targets); });
}

bool open_to_difficulty(Draw& draw, Difficulty difficulty) {
  return open_within(draw.grid, draw.targets, draw.order, difficulty);
}

}  // namespace sumgrid
