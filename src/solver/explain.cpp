// The explanation: the steps that solve a puzzle, each with what it rests
// on, cut to those the solution needs (grade.hpp, explain_puzzle).
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "grade_engine.hpp"
#include "sumgrid/grade.hpp"
#include "sumgrid/solver.hpp"

namespace sumgrid {

using detail::Engine;
using detail::lowest;
using detail::Mask;
using detail::Outcome;
using detail::placed;

namespace {

// A step found and the steps it rests on (-1 stands for the givens).
struct Entry {
  Step step;
  std::array<std::int16_t, 17> deps{};
  int dep_count = 0;
};

// Notes every step applied and what it rests on: the main steps, then,
// while a trial runs, the trial's own.
class Log final : public detail::StepObserver {
 public:
  static constexpr int kCapacity = 2 * (kMaxSteps + 1);

  bool applies() const override { return true; }

  std::int16_t noted(const Step& step, std::span<const std::int16_t> deps) override {
    Entry& entry = entries[count];
    entry.step = step;
    entry.dep_count = 0;
    for (const std::int16_t dep : deps) entry.deps[entry.dep_count++] = dep;
    return static_cast<std::int16_t>(count++);
  }
  int mark() const override { return count; }
  void rewind(int mark) override { count = mark; }

  // The refutation rests on the steps before the trial that the trial's
  // steps it used rest on, and on the cell's own candidates.
  std::int16_t refuted(const Step& step, int mark, std::int16_t own) override {
    std::array<bool, kCapacity> used{};
    std::array<std::int16_t, 17> deps{};
    int dep_count = 0;
    const auto note = [&](std::int16_t dep) {
      if (dep < 0) return;
      if (dep >= mark) {
        used[dep] = true;
      } else if (std::find(deps.begin(), deps.begin() + dep_count, dep) ==
                 deps.begin() + dep_count) {
        deps[dep_count++] = dep;
      }
    };
    note(static_cast<std::int16_t>(count - 1));
    for (int i = count - 1; i >= mark; --i) {
      if (!used[i]) continue;
      const Entry& inner = entries[i];
      for (int d = 0; d < inner.dep_count; ++d) note(inner.deps[d]);
    }
    note(own);
    count = mark;
    Entry& entry = entries[count];
    entry.step = step;
    entry.deps = deps;
    entry.dep_count = dep_count;
    return static_cast<std::int16_t>(count++);
  }

  // Never asked: a log applies every step.
  void offered(const Step& /*step*/, std::uint16_t /*before*/) override {}
  bool satisfied() const override { return false; }

  std::array<Entry, kCapacity> entries;
  int count = 0;
};

// Replays the steps marked in `use` from the puzzle's own candidates. With
// `commit`, rewrites each as it now reads and unmarks those that remove
// nothing. Returns whether every open cell ends with one candidate.
bool replay(const Grid& grid, const Targets& targets, Explanation& out,
            std::array<bool, kMaxSteps>& use, bool commit) {
  Engine engine(grid, targets);
  for (int i = 0; i < out.step_count; ++i) {
    if (!use[i]) continue;
    Step step = out.steps[i];
    if (!engine.reapply(step)) {
      if (commit) use[i] = false;
      continue;
    }
    if (commit) out.steps[i] = step;
  }
  return engine.complete();
}

// Leaves out, first to last, every step without which the others still
// complete the puzzle, each by its own rule. What is left still has the
// puzzle's grade as its hardest rule: fewer rules could not complete it.
void shorten(const Grid& grid, const Targets& targets, Explanation& out) {
  std::array<bool, kMaxSteps> use{};
  std::fill(use.begin(), use.begin() + out.step_count, true);
  for (int i = 0; i < out.step_count; ++i) {
    use[i] = false;
    if (!replay(grid, targets, out, use, false)) use[i] = true;
  }
  replay(grid, targets, out, use, true);
  int kept = 0;
  for (int i = 0; i < out.step_count; ++i) {
    if (use[i]) out.steps[kept++] = out.steps[i];
  }
  out.step_count = kept;
}

}  // namespace

Explanation explain_puzzle(const Grid& grid, const Targets& targets) {
  Explanation out;
  out.grid = grid;
  Log log;
  Engine engine(grid, targets);
  engine.set_observer(&log);
  int hardest = -1;
  const Outcome outcome = engine.run(Rule::one_trial, hardest);
  out.grade = detail::grade_from(outcome, hardest, grid, targets);
  if (const auto broken = engine.broken_step()) {
    out.steps[out.step_count++] = *broken;
    return out;
  }

  // Keep what the final candidates, or the contradiction, rest on.
  std::array<bool, Log::kCapacity> keep{};
  for (const std::int16_t last : engine.latest()) {
    if (last >= 0) keep[last] = true;
  }
  if (outcome == Outcome::contradiction && log.count > 0) keep[log.count - 1] = true;
  for (int i = log.count - 1; i >= 0; --i) {
    if (!keep[i]) continue;
    for (int d = 0; d < log.entries[i].dep_count; ++d) keep[log.entries[i].deps[d]] = true;
  }
  for (int i = 0; i < log.count; ++i) {
    if (keep[i]) out.steps[out.step_count++] = log.entries[i].step;
  }

  if (out.grade == Grade::beyond) {
    solve_from(0, out.grid, targets);
    return out;
  }
  if (outcome == Outcome::contradiction) return out;
  if (outcome == Outcome::solved) shorten(grid, targets, out);
  for (int i = 0; i < 16; ++i) {
    const Mask m = engine.masks()[i];
    if (m != 0 && placed(m)) {
      out.grid.values[i] = lowest(m);
      out.grid.fixed[i] = 1;
    }
  }
  return out;
}

}  // namespace sumgrid
