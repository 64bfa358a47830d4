// The hints: the next step from the givens alone (next_step), and the
// explanation's steps up to the next value, or why there is none
// (next_value); grade.hpp.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "grade_engine.hpp"
#include "sumgrid/count.hpp"
#include "sumgrid/grade.hpp"
#include "sumgrid/grid.hpp"

namespace sumgrid {

using detail::Engine;
using detail::Mask;
using detail::placed;

namespace {

// Offered every step instead of applying it, to choose a hint.
class Probe final : public detail::StepObserver {
 public:
  bool applies() const override { return false; }

  // Never asked: a probe applies no step.
  std::int16_t noted(const Step& /*step*/, std::span<const std::int16_t> /*deps*/) override {
    return -1;
  }
  int mark() const override { return 0; }
  void rewind(int /*mark*/) override {}
  std::int16_t refuted(const Step& /*step*/, int /*mark*/, std::int16_t /*own*/) override {
    return -1;
  }

  void offered(const Step& step, std::uint16_t before) override {
    if (step.after == 0 && !empties) empties = step;
    const int gone = detail::count_values(static_cast<Mask>(before & ~step.after));
    const bool single = placed(step.after) || step.after == 0;
    if (!found || (single && !places) || (single == places && gone > removed)) {
      found = true;
      best = step;
      removed = gone;
      places = single;
    }
  }
  // A step that places a value, or leaves nothing, is the one to give.
  bool satisfied() const override { return places; }

  bool found = false;
  Step best;
  int removed = 0;
  bool places = false;
  // The first step offered that leaves its cell nothing.
  std::optional<Step> empties;
};

}  // namespace

Hint next_step(const Grid& grid, const Targets& targets) {
  Hint hint;
  Engine engine(grid, targets);
  if (const auto broken = engine.broken_step()) {
    hint.kind = HintKind::step;
    hint.step = *broken;
    return hint;
  }
  if (std::all_of(grid.fixed.begin(), grid.fixed.end(), [](std::int32_t f) { return f != 0; })) {
    hint.kind = HintKind::full;
    return hint;
  }
  for (int rule = 0; rule <= static_cast<int>(Rule::one_trial); ++rule) {
    Probe probe;
    engine.set_observer(&probe);
    static_cast<void>(engine.next_progress(static_cast<Rule>(rule)));
    if (probe.found) {
      hint.kind = HintKind::step;
      hint.step = probe.best;
      return hint;
    }
  }
  return hint;
}

NextValue next_value(const Grid& grid, const Targets& targets) {
  NextValue out;
  if (std::all_of(grid.fixed.begin(), grid.fixed.end(), [](std::int32_t f) { return f != 0; })) {
    for (int l = 0; l < 10; ++l) {
      std::int64_t made = 0;
      for (const int c : kLineCells[l]) made += grid.values[c];
      if (made != targets[static_cast<std::size_t>(l)]) {
        out.missed = static_cast<std::uint16_t>(out.missed | (1U << l));
      }
    }
    out.kind = out.missed != 0 ? NextKind::misses : NextKind::filled;
    return out;
  }
  out.kind = NextKind::no_completion;
  const TargetTotals totals = target_totals(targets);
  if (totals.rows != totals.columns) {
    out.reason = NoCompletion::totals;
    out.rows_total = totals.rows;
    out.columns_total = totals.columns;
    return out;
  }
  if (totals.twice_centre % 2 != 0) {
    out.reason = NoCompletion::odd_centre;
    out.twice_centre = totals.twice_centre;
    return out;
  }
  out.completions = count_completions(grid, targets);
  if (out.completions == 0) {
    Engine engine(grid, targets);
    std::optional<Step> shown = engine.broken_step();
    if (!shown) {
      // Every line and group offered once, to the candidates of the givens.
      Probe probe;
      engine.set_observer(&probe);
      static_cast<void>(engine.next_progress(Rule::hidden_lines));
      shown = probe.empties;
    }
    if (shown) {
      out.reason = NoCompletion::step;
      out.steps[out.step_count++] = *shown;
    }
    return out;
  }
  const Explanation explanation = explain_puzzle(grid, targets);
  out.kind = NextKind::no_value;
  for (int k = 0; k < explanation.step_count; ++k) {
    const Step& step = explanation.steps[k];
    out.steps[out.step_count++] = step;
    if (placed(step.after)) {
      out.kind = NextKind::value;
      break;
    }
  }
  return out;
}

}  // namespace sumgrid
