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

std::string_view symmetry_name(Symmetry symmetry) {
  switch (symmetry) {
    case Symmetry::rotate:
      return "rotate";
    case Symmetry::mirror:
      return "mirror";
    case Symmetry::diagonal:
      return "diagonal";
    case Symmetry::none:
      break;
  }
  return "none";
}

std::optional<Symmetry> parse_symmetry(std::string_view name) {
  for (const Symmetry s :
       {Symmetry::none, Symmetry::rotate, Symmetry::mirror, Symmetry::diagonal}) {
    if (symmetry_name(s) == name) return s;
  }
  return std::nullopt;
}

int symmetric_cell(Symmetry symmetry, int cell) {
  // Cell indices are column * 4 + row (cell_index).
  const int row = cell % 4;
  const int column = cell / 4;
  switch (symmetry) {
    case Symmetry::rotate:
      return cell_index(3 - row, 3 - column);
    case Symmetry::mirror:
      return cell_index(row, 3 - column);
    case Symmetry::diagonal:
      // Row and column change places: that is the reflection.
      return cell_index(column, row);  // NOLINT(readability-suspicious-call-argument)
    case Symmetry::none:
      break;
  }
  return cell;
}

bool givens_possible(const Shape& shape) {
  if (!shape.givens) return true;
  const bool pairs_only = shape.symmetry == Symmetry::rotate || shape.symmetry == Symmetry::mirror;
  return *shape.givens >= 0 && *shape.givens <= 16 && (!pairs_only || *shape.givens % 2 == 0);
}

bool open_to_shape(Draw& draw, const Shape& shape, std::optional<Difficulty> difficulty) {
  if (!givens_possible(shape)) return false;
  Grid& grid = draw.grid;
  const Targets& targets = draw.targets;
  const int least = shape.givens.value_or(0);
  // As in open_to_difficulty: the rules prove a puzzle they complete unique,
  // so only without a level, or at the levels that may stall, is the count
  // asked first.
  const bool count_first = !difficulty || *difficulty >= Difficulty::expert;
  const auto keeps = [&](const Grid& g) {
    return (!count_first || has_one_completion(g, targets)) &&
           (!difficulty || solvable_within(g, targets, *difficulty));
  };
  int givens = 16;
  unsigned taken = 0;  // bit i: the orbit of cell i has been offered
  for (const int cell : draw.order) {
    if ((taken >> cell & 1U) != 0) continue;
    const int image = symmetric_cell(shape.symmetry, cell);
    taken |= (1U << cell) | (1U << image);
    const int size = image == cell ? 1 : 2;
    if (givens - size < least) continue;
    grid.fixed[cell] = 0;
    grid.fixed[image] = 0;
    if (keeps(grid)) {
      givens -= size;
    } else {
      grid.fixed[cell] = 1;
      grid.fixed[image] = 1;
    }
  }
  for (int i = 0; i < 16; ++i) {
    if (grid.fixed[i] == 0) grid.values[i] = 1;
  }
  if (shape.givens && givens != *shape.givens) return false;
  return !difficulty || *difficulty == Difficulty::easy ||
         !solvable_within(grid, targets,
                          static_cast<Difficulty>(static_cast<int>(*difficulty) - 1));
}

bool generate_puzzle(Random& random, const Shape& shape, std::optional<Difficulty> difficulty,
                     Grid& grid, Targets& targets) {
  // A count that no pattern of the shape has is never reached: no draw is
  // spent on it.
  if (!givens_possible(shape)) return false;
  for (int attempt = 0; attempt < kDifficultyAttempts; ++attempt) {
    Draw draw = draw_puzzle(random);
    const bool found = open_to_shape(draw, shape, difficulty);
    grid = draw.grid;
    targets = draw.targets;
    if (found) return true;
  }
  return false;
}

}  // namespace sumgrid
