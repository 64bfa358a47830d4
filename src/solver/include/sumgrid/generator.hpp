// Making new puzzles: each with exactly one completion and no given cell to
// spare, reproducible from a seed on every platform and compiler.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "sumgrid/grade.hpp"
#include "sumgrid/solver.hpp"

namespace sumgrid {

// A pseudo-random source defined here rather than by the standard library,
// whose distributions differ between implementations: xoshiro256**, its
// state filled from the seed by splitmix64. The same seed gives the same
// numbers everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed);

  // The next 64 random bits.
  std::uint64_t next();

  // A number from 0 to bound - 1, each equally likely (bound >= 1): draws
  // that would favour the low numbers are rejected and drawn again.
  std::uint64_t below(std::uint64_t bound);

 private:
  std::array<std::uint64_t, 4> state_{};
};

// Whether a puzzle has exactly one completion. The generator asks
// count_completions(); a benchmark may hand it another judge to compare.
using UniquenessTest = bool (*)(const Grid& grid, const Targets& targets);
bool has_one_completion(const Grid& grid, const Targets& targets);

// Makes a puzzle from `random`: a grid of values 1..9 drawn cell by cell,
// its ten line sums as the targets, and then, in an order drawn at random,
// each cell opened unless that would give the puzzle a second completion.
// On return every cell of `grid` is either given (fixed, 1..9) or open
// (value 1, as in every grid the program starts), the puzzle has exactly one completion, and
// opening any given cell would give it more than one. Allocates nothing (nor does `unique`, unless
// the judge handed in does).
void generate_puzzle(Random& random, Grid& grid, Targets& targets,
                     UniquenessTest unique = has_one_completion);

// How many filled grids generate_puzzle() below draws for one puzzle before
// it gives up on a difficulty.
inline constexpr int kDifficultyAttempts = 2000;

// Makes a puzzle whose grade (see grade.hpp) is exactly `difficulty`: draws a
// filled grid and an order as above, and opens each cell in turn unless the
// puzzle would then have more than one completion or a harder grade. The
// result has one completion, and opening any given would make it harder or
// not unique. When the grade reached is easier than asked, it draws again, up
// to kDifficultyAttempts times.
// Returns true with the puzzle in `grid` and `targets` (given cells fixed,
// open ones at value 1); false when every attempt fell short, with `grid` and
// `targets` holding the last attempt. The same `random` state gives the same
// puzzle everywhere. Allocates nothing.
bool generate_puzzle(Random& random, Difficulty difficulty, Grid& grid, Targets& targets);

// The two halves of the functions above, for callers that spread the work
// over threads: the draw, which takes all of a puzzle's randomness and costs
// little, and the opening, which takes none and costs the rest. A Draw is a
// filled grid (every cell given), the ten line sums it meets as targets, and
// the order in which its cells are offered for opening.
struct Draw {
  Grid grid;
  Targets targets{};
  std::array<int, 16> order{};
};

// Draws what generate_puzzle() and each attempt by difficulty draw from
// `random`, leaving `random` as they leave it.
Draw draw_puzzle(Random& random);

// Opens `draw`'s cells as generate_puzzle() does, leaving the puzzle in
// draw.grid: generate_puzzle(random, ...) is draw_puzzle then this.
void open_puzzle(Draw& draw, UniquenessTest unique = has_one_completion);

// One attempt of generate_puzzle() by difficulty on `draw`: opens its cells
// and returns true when the puzzle left in draw.grid has exactly that grade.
// generate_puzzle(random, difficulty, ...) is the first of up to
// kDifficultyAttempts draws for which this returns true.
bool open_to_difficulty(Draw& draw, Difficulty difficulty);

// ------------------------------------------------------------ Shapes

// How the pattern of a puzzle's givens may be symmetric: a cell with its image
// is given or open together.
enum class Symmetry : std::uint8_t {
  none,      // any pattern
  rotate,    // a half turn: row r, column c with row 3 - r, column 3 - c
  mirror,    // left to right: row r, column c with row r, column 3 - c
  diagonal,  // about the main diagonal: row r, column c with row c, column r
};

// "none", "rotate", "mirror", "diagonal"; and back, nothing for any other text.
std::string_view symmetry_name(Symmetry symmetry);
std::optional<Symmetry> parse_symmetry(std::string_view name);

// The cell index of the image of the cell with index `cell` (0..15): the cell
// itself under none, and for the cells of the main diagonal under diagonal.
// Applied twice it gives the cell back.
int symmetric_cell(Symmetry symmetry, int cell);

// What a setter asks of the givens beside a difficulty: their symmetry, and
// how many there are (0..16), when that is asked.
struct Shape {
  Symmetry symmetry = Symmetry::none;
  std::optional<int> givens;
};

// Whether some pattern of `shape.symmetry` has `shape.givens` givens (any
// count from 0 to 16 of none and diagonal, an even one of rotate and mirror,
// whose cells all come in pairs); true when no count is asked.
bool givens_possible(const Shape& shape);

// Makes a puzzle with one completion whose givens have `shape`, and, with a
// difficulty, that exact grade. Draws a filled grid and an order of the cells
// as generate_puzzle() does, and takes the cells' orbits (a cell with its
// image) in the order in which their first cell comes; it opens each orbit
// unless the puzzle would then have more than one completion, a harder
// grade than `difficulty`, or fewer givens than `shape.givens`. The result's
// givens are symmetric, it has exactly one completion, and no orbit of
// givens can be opened without a second completion, a harder grade or fewer
// givens than asked. A draw that ends with a grade easier than asked or with
// more givens than asked is drawn again, up to kDifficultyAttempts times.
// Returns true with the puzzle in `grid` and `targets` (given cells fixed,
// open ones at value 1); false when no draw had the shape and grade, also at
// once when !givens_possible(shape), the grid and targets then holding no
// puzzle to use. The same `random` state gives the same puzzle everywhere;
// with the shape {none, no count} and no difficulty this is exactly the
// puzzle generate_puzzle() above makes, and with a difficulty the one
// generate_puzzle() by difficulty makes. Allocates nothing.
bool generate_puzzle(Random& random, const Shape& shape, std::optional<Difficulty> difficulty,
                     Grid& grid, Targets& targets);

// One attempt of generate_puzzle() by shape on `draw`: opens its cells' orbits
// as described there and returns true when the puzzle left in draw.grid has
// the shape and, with a difficulty, that grade; false at once, the draw
// untouched, when !givens_possible(shape). generate_puzzle(random, shape,
// difficulty, ...) is the first of up to kDifficultyAttempts draws for which
// this returns true. Takes no randomness; allocates nothing.
bool open_to_shape(Draw& draw, const Shape& shape, std::optional<Difficulty> difficulty);

}  // namespace sumgrid
