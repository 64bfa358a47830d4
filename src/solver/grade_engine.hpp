// The grader's rules engine: a puzzle's candidates and the pencil-and-paper
// rules that narrow them (grade.hpp names them, docs/grading.md states
// them), shared by the grade (grade.cpp), the explanation (explain.cpp) and
// the hint (hint.cpp). The explanation and the hint watch it through a
// StepObserver. Internal to the solver library; nothing here allocates.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "candidates.hpp"
#include "sumgrid/count.hpp"
#include "sumgrid/grid.hpp"
#include "sumgrid/ladder.hpp"

namespace sumgrid::detail {

// What a run of the rules tells, to whoever needs more than the outcome: the
// explanation notes each step applied and what it rests on; a hint is
// offered each step instead, and the engine applies none. Grading runs with
// no observer. A trial's engine reports its own steps to the same observer
// when the steps are applied, and to none when they are only offered.
class StepObserver {
 public:
  // Whether the engine applies the steps it finds and notes them here
  // (noted(), mark(), rewind(), refuted()), or only offers each (offered())
  // and changes nothing, looking at every line once. The engine asks nothing
  // of the other kind.
  virtual bool applies() const = 0;

  // For an observer that applies: a step applied, resting on the steps
  // numbered `deps` (numbers this observer gave; none for the givens alone).
  // Returns the step's own number, at least 0.
  virtual std::int16_t noted(const Step& step, std::span<const std::int16_t> deps) = 0;
  // Where the steps of a trial about to start will begin.
  virtual int mark() const = 0;
  // Forgets the steps noted since `mark`: the trial refuted nothing.
  virtual void rewind(int mark) = 0;
  // The trial begun at `mark` refuted its value: `step` (rule one_trial)
  // rests on `own` (the step the cell's candidates last came from, -1 for
  // the givens) and on what the trial's steps since `mark` rest on before
  // it; they are forgotten. Returns the step's own number.
  virtual std::int16_t refuted(const Step& step, int mark, std::int16_t own) = 0;

  // For an observer that does not apply: a step found, `before` the
  // candidates of its cell.
  virtual void offered(const Step& step, std::uint16_t before) = 0;
  // Whether the steps offered so far are enough: no further trial is tried.
  virtual bool satisfied() const = 0;

 protected:
  StepObserver() = default;
  StepObserver(const StepObserver&) = default;
  StepObserver& operator=(const StepObserver&) = default;
  StepObserver(StepObserver&&) = default;
  StepObserver& operator=(StepObserver&&) = default;
  ~StepObserver() = default;  // not owned through this type
};

enum class Outcome { solved, contradiction, stalled };

// The candidates of a puzzle and the rules that narrow them. Copying an
// engine starts a trial from the same state.
class Engine {
 public:
  Engine(const Grid& grid, const Targets& targets) {
    for (int i = 0; i < 16; ++i) masks_[i] = grid.fixed[i] != 0 ? Mask{0} : kAll;
    latest_.fill(-1);
    line_count_ = 10;
    if (line_sum(targets, kCentre)) line_count_ = kLineCount;
    for (int l = 0; l < line_count_; ++l) {
      Line& line = lines_[l];
      line.sum = *line_sum(targets, l);
      line.need = line.sum;
      for (const int c : kLineCells[l]) {
        if (grid.fixed[c] != 0) {
          line.need -= grid.values[c];
        } else {
          line.open[line.open_count++] = static_cast<std::uint8_t>(c);
        }
      }
      if (line.open_count == 0 && line.need != 0) broken_line_ = l;
    }
    dirty_.fill(static_cast<std::uint16_t>((1U << line_count_) - 1));
  }

  // The observer of the steps found from now on; nullptr for none.
  void set_observer(StepObserver* observer) {
    observer_ = observer;
    offers_ = observer != nullptr && !observer->applies();
  }
  const std::array<Mask, 16>& masks() const { return masks_; }
  const std::array<std::int16_t, 16>& latest() const { return latest_; }
  // The step that finds a line with every cell given off its sum, if any.
  std::optional<Step> broken_step() const {
    if (broken_line_ < 0) return std::nullopt;
    const Rule rule = broken_line_ >= kCentre ? Rule::hidden_lines : Rule::last_cell;
    Step step = describe(broken_line_, rule, Rule::last_cell, 0, 0);
    step.cell = -1;
    return step;
  }

  // Applies the rules up to `top`, always the simplest that makes progress,
  // until the puzzle is complete, a line cannot be met, or nothing changes.
  // `hardest` becomes the hardest rule used (-1: none).
  Outcome run(Rule top, int& hardest) {
    hardest = -1;
    if (broken_line_ >= 0) return Outcome::contradiction;
    while (true) {
      const int rule = next_progress(top);
      if (rule == kContradiction) return Outcome::contradiction;
      if (rule < 0) break;
      hardest = std::max(hardest, rule);
    }
    return complete() ? Outcome::solved : Outcome::stalled;
  }

  // One round of the simplest rule up to `top` that changes anything: its
  // index, -1 when none does, kContradiction when a cell is left without a
  // candidate.
  static constexpr int kContradiction = -2;
  int next_progress(Rule top) {
    const int last = static_cast<int>(top);
    for (int rule = 0; rule <= last; ++rule) {
      const Progress p = round(static_cast<Rule>(rule));
      if (p == Progress::contradiction) return kContradiction;
      if (p == Progress::changed) return rule;
      if (rule == 0 && complete()) return -1;
    }
    return -1;
  }

  // Applies `step` again, to the current candidates: its rule on its line
  // for its cell, or its trial. Returns false when that removes nothing;
  // otherwise narrows the cell and rewrites the step as it now reads
  // (`before`, `after`, and a trial's line).
  bool reapply(Step& step) {
    const int cell = step.cell;
    const Mask before = masks_[cell];
    Mask after = before;
    if (step.rule == Rule::one_trial) {
      const Mask tried = value_bit(step.trial_value);
      if ((before & tried) == 0 || before == tried) return false;
      Engine attempt = *this;
      attempt.set_observer(nullptr);
      attempt.set_mask(cell, tried);
      int hardest = -1;
      if (attempt.run(Rule::hidden_lines, hardest) != Outcome::contradiction) return false;
      step.line = attempt.failed_line_;
      step.sum = lines_[step.line].sum;
      after = static_cast<Mask>(before & ~tried);
    } else {
      const Line& line = lines_[step.line];
      const Totals all = totals(line);
      for (int k = 0; k < line.open_count; ++k) {
        if (line.open[k] == cell) after = before & allowed(line, k, step.method, all);
      }
    }
    if (after == before) return false;
    for (int j = 0; j < 4; ++j) step.before[j] = masks_[kLineCells[step.line][j]];
    step.after = after;
    set_mask(cell, after);
    return true;
  }

  bool complete() const {
    return std::all_of(masks_.begin(), masks_.end(), [](Mask m) { return m == 0 || placed(m); });
  }

 private:
  enum class Progress { none, changed, contradiction };

  struct Line {
    std::int64_t sum = 0;                // what all four cells make
    std::int64_t need = 0;               // what the open cells make
    std::array<std::uint8_t, 4> open{};  // cell indices
    int open_count = 0;
  };

  Progress round(Rule rule) {
    switch (rule) {
      case Rule::last_cell:
      case Rule::bounds:
      case Rule::combinations:
        return apply_lines(0, 10, rule, rule);
      case Rule::hidden_lines:
        for (const Rule method : {Rule::last_cell, Rule::bounds, Rule::combinations}) {
          const Progress p = apply_lines(10, line_count_, Rule::hidden_lines, method);
          if (p != Progress::none) return p;
        }
        return Progress::none;
      case Rule::one_trial:
        return trial();
    }
    return Progress::none;
  }

  // Only lines with a cell changed since `method` last looked at them: a
  // line rule reads the line's own cells alone.
  Progress apply_lines(int first, int end, Rule rule, Rule method) {
    if (offers_) {
      // Nothing changes while steps are only offered: every line is offered
      // once.
      for (int l = first; l < end; ++l) static_cast<void>(apply_line(l, rule, method));
      return Progress::none;
    }
    bool changed = false;
    std::uint16_t& dirty = dirty_[static_cast<int>(method)];
    const auto range = static_cast<std::uint16_t>((1U << end) - (1U << first));
    while ((dirty & range) != 0) {
      const int l = std::countr_zero(static_cast<unsigned>(dirty & range));
      dirty = static_cast<std::uint16_t>(dirty & ~(1U << l));
      const Progress p = apply_line(l, rule, method);
      if (p == Progress::contradiction) return p;
      changed = changed || p == Progress::changed;
    }
    return changed ? Progress::changed : Progress::none;
  }

  // What the open cells of a line hold together; one cell's share is taken
  // out of it to see what the others can make.
  struct Totals {
    std::int64_t low = 0;   // the sum of their least candidates
    std::int64_t high = 0;  // the sum of their greatest candidates
    int unplaced = 0;       // cells with more than one candidate
    int gapped = 0;         // cells whose candidates are not one unbroken range
  };

  static bool has_gap(Mask m) { return m != value_range(lowest(m), highest(m)); }

  Totals totals(const Line& line) const {
    Totals all;
    for (int j = 0; j < line.open_count; ++j) {
      const Mask m = masks_[line.open[j]];
      all.low += lowest(m);
      all.high += highest(m);
      all.unplaced += placed(m) ? 0 : 1;
      all.gapped += has_gap(m) ? 1 : 0;
    }
    return all;
  }

  // The candidates `method` leaves for the k-th open cell of `line`, whose
  // open cells hold `all` together.
  Mask allowed(const Line& line, int k, Rule method, const Totals& all) const {
    const Mask own = masks_[line.open[k]];
    const std::int64_t low = all.low - lowest(own);
    const std::int64_t high = all.high - highest(own);
    const int unplaced = all.unplaced - (placed(own) ? 0 : 1);
    // Cells whose candidates have no gaps make every sum between their least
    // and their greatest, so there the combinations are the bounds.
    if (method == Rule::combinations && all.gapped - (has_gap(own) ? 1 : 0) == 0) {
      method = Rule::bounds;
    }
    switch (method) {
      case Rule::last_cell:
        return unplaced == 0 ? value_bit(line.need - low) : kAll;
      case Rule::bounds:
        return value_range(line.need - high, line.need - low);
      default: {
        std::uint64_t sums = 1;
        for (int j = 0; j < line.open_count; ++j) {
          if (j != k) sums = add_cell(sums, masks_[line.open[j]]);
        }
        Mask out = 0;
        for (int v = 1; v <= 9; ++v) {
          const std::int64_t rest = line.need - v;
          if (rest >= 0 && rest < 64 && ((sums >> rest) & 1U) != 0) out |= value_bit(v);
        }
        return out;
      }
    }
  }

  Progress apply_line(int l, Rule rule, Rule method) {
    const Line& line = lines_[l];
    Totals all = totals(line);
    // With two cells or more still open, none is the last.
    if (method == Rule::last_cell && all.unplaced >= 2) return Progress::none;
    bool changed = false;
    for (int k = 0; k < line.open_count; ++k) {
      const int cell = line.open[k];
      const Mask before = masks_[cell];
      const Mask allow = allowed(line, k, method, all);
      const Mask after = before & allow;
      if (after == before) continue;
      if (observer_ == nullptr) {
        set_mask(cell, after);
        changed = true;
        if (after == 0) return contradiction_on(l);
        all = totals(line);
        continue;
      }
      // A cell whose line has every other cell known by now is the last
      // cell of that line, whichever rule's round found it.
      Rule shown_rule = rule;
      Rule shown_method = method;
      if (method != Rule::last_cell && others_known(line, k)) {
        shown_method = Rule::last_cell;
        if (rule != Rule::hidden_lines) shown_rule = Rule::last_cell;
      }
      if (offers_) {
        observer_->offered(describe(l, shown_rule, shown_method, cell, after), before);
        continue;
      }
      record(l, shown_rule, shown_method, cell, after, allow);
      set_mask(cell, after);
      changed = true;
      if (after == 0) return contradiction_on(l);
      all = totals(line);
    }
    return changed ? Progress::changed : Progress::none;
  }

  // A cell of line `l` has been left without a candidate.
  Progress contradiction_on(int l) {
    failed_line_ = l;
    return Progress::contradiction;
  }

  void set_mask(int cell, Mask mask) {
    masks_[cell] = mask;
    for (std::uint16_t& dirty : dirty_) dirty |= kCellLines[cell];
  }

  bool others_known(const Line& line, int k) const {
    for (int j = 0; j < line.open_count; ++j) {
      if (j != k && !placed(masks_[line.open[j]])) return false;
    }
    return true;
  }

  Step describe(int l, Rule rule, Rule method, int cell, Mask after) const {
    Step step;
    step.rule = rule;
    step.method = method;
    step.line = l;
    step.cell = cell;
    step.sum = lines_[l].sum;
    for (int j = 0; j < 4; ++j) step.before[j] = masks_[kLineCells[l][j]];
    step.after = after;
    return step;
  }

  // Notes an applied line step; it rests on the line's other open cells,
  // and on the cell's own candidates unless the rule alone leaves what is
  // left.
  void record(int l, Rule rule, Rule method, int cell, Mask after, Mask allow) {
    std::array<std::int16_t, 4> deps{};
    std::size_t dep_count = 0;
    const Line& line = lines_[l];
    for (int j = 0; j < line.open_count; ++j) {
      const int other = line.open[j];
      if (other == cell && (allow & kAll) == after) continue;
      const std::int16_t dep = latest_[other];
      if (dep >= 0 &&
          std::find(deps.begin(), deps.begin() + dep_count, dep) == deps.begin() + dep_count) {
        deps[dep_count++] = dep;
      }
    }
    latest_[cell] = observer_->noted(describe(l, rule, method, cell, after),
                                     std::span<const std::int16_t>(deps.data(), dep_count));
  }

  // Tries each candidate of each open cell, cells with the fewest candidates
  // first, and removes the first that the rules up to hidden lines refute.
  Progress trial() {
    std::array<int, 16> counts{};
    for (int cell = 0; cell < 16; ++cell) counts[cell] = count_values(masks_[cell]);
    for (int count = 2; count <= 9; ++count) {
      for (int position = 0; position < kEndPosition; ++position) {
        const int cell = cell_at(position);
        const Mask before = masks_[cell];
        if (counts[cell] != count) continue;
        for (int v = 1; v <= 9; ++v) {
          if (((before >> v) & 1U) == 0) continue;
          Engine attempt = *this;
          const bool applies = observer_ != nullptr && !offers_;
          // A trial's own steps are noted only where the steps are applied.
          if (!applies) attempt.set_observer(nullptr);
          const int mark = applies ? observer_->mark() : 0;
          if (applies) attempt.latest_[cell] = -1;  // the trial value rests on nothing
          attempt.set_mask(cell, value_bit(v));
          int hardest = -1;
          if (attempt.run(Rule::hidden_lines, hardest) != Outcome::contradiction) {
            if (applies) observer_->rewind(mark);
            continue;
          }
          const Mask after = static_cast<Mask>(before & ~value_bit(v));
          Step step = describe(attempt.failed_line_, Rule::one_trial, Rule::one_trial, cell, after);
          step.trial_value = v;
          if (offers_) {
            observer_->offered(step, before);
            if (observer_->satisfied()) return Progress::none;
            continue;
          }
          if (applies) latest_[cell] = observer_->refuted(step, mark, latest_[cell]);
          set_mask(cell, after);
          return after == 0 ? Progress::contradiction : Progress::changed;
        }
      }
    }
    return Progress::none;
  }

  std::array<Mask, 16> masks_{};
  std::array<Line, kLineCount> lines_{};
  std::array<std::int16_t, 16> latest_{};
  // Per line rule (last cell, bounds, combinations), the lines to look at.
  std::array<std::uint16_t, 3> dirty_{};
  int line_count_ = 10;
  int broken_line_ = -1;
  int failed_line_ = 0;  // after a contradiction: the line of the cell left nothing
  StepObserver* observer_ = nullptr;
  bool offers_ = false;  // observer_ only offered the steps: observer_->applies() is false
};

// The grade that a run of the rules leaves: `hardest` the hardest rule used
// (-1: none); when the rules stall, the count of completions decides.
inline Grade grade_from(Outcome outcome, int hardest, const Grid& grid, const Targets& targets) {
  if (outcome == Outcome::contradiction) return Grade::none;
  if (outcome == Outcome::solved) {
    return hardest < 0 ? Grade::easy : grade_of(difficulty_of(static_cast<Rule>(hardest)));
  }
  const std::uint64_t count = count_completions(grid, targets);
  if (count == 0) return Grade::none;
  return count == 1 ? Grade::beyond : Grade::several;
}

}  // namespace sumgrid::detail
