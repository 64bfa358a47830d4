#include "sumgrid/grade.hpp"

#include <algorithm>
#include <bit>

#include "sumgrid/count.hpp"
#include "sumgrid/grid.hpp"
#include "sumgrid/solver.hpp"

namespace sumgrid {
namespace {

using Mask = std::uint16_t;
constexpr Mask kAll = 0x3FE;  // values 1..9

int lowest(Mask m) { return std::countr_zero(m); }
int highest(Mask m) { return 15 - std::countl_zero(m); }
// Without a population-count instruction in the baseline x86-64 target,
// std::has_single_bit and std::popcount become library calls; these are not.
bool placed(Mask m) { return m != 0 && (m & (m - 1)) == 0; }
int count_values(Mask m) {
  unsigned x = m;
  x = x - ((x >> 1) & 0x5555U);
  x = (x & 0x3333U) + ((x >> 2) & 0x3333U);
  x = (x + (x >> 4)) & 0x0F0FU;
  return static_cast<int>((x + (x >> 8)) & 0x1FU);
}

// The values lo..hi within 1..9.
Mask value_range(std::int64_t lo, std::int64_t hi) {
  lo = std::max<std::int64_t>(lo, 1);
  hi = std::min<std::int64_t>(hi, 9);
  if (lo > hi) return 0;
  return static_cast<Mask>((2U << hi) - (1U << lo));
}

Mask value_bit(std::int64_t value) {
  return value >= 1 && value <= 9 ? static_cast<Mask>(1U << value) : Mask{0};
}

// The sums that cells with candidates `m` can make, bit s for sum s.
std::uint64_t add_cell(std::uint64_t sums, Mask m) {
  std::uint64_t out = 0;
  for (int v = 1; v <= 9; ++v) {
    if (((m >> v) & 1U) != 0) out |= sums << v;
  }
  return out;
}

// A step found and the steps it rests on (-1 stands for the givens).
struct Entry {
  Step step;
  std::array<std::int16_t, 17> deps{};
  int dep_count = 0;
};

// The main steps, then, while a trial runs, the trial's own.
struct Log {
  static constexpr int kCapacity = 2 * (kMaxSteps + 1);
  std::array<Entry, kCapacity> entries;
  int count = 0;
};

// Offered every step instead of applying it, to choose a hint.
struct Probe {
  bool found = false;
  Step best;
  int removed = 0;
  bool places = false;
  // The first step offered that leaves its cell nothing.
  std::optional<Step> empties;
  void offer(const Step& step, Mask before) {
    if (step.after == 0 && !empties) empties = step;
    const int gone = count_values(static_cast<Mask>(before & ~step.after));
    const bool single = placed(step.after) || step.after == 0;
    if (!found || (single && !places) || (single == places && gone > removed)) {
      found = true;
      best = step;
      removed = gone;
      places = single;
    }
  }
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

  void set_log(Log* log) { log_ = log; }
  void set_probe(Probe* probe) { probe_ = probe; }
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
  // for its cell, or its trial, using `scratch` for the trial's own steps.
  // Returns false when that removes nothing; otherwise narrows the cell and
  // rewrites the step as it now reads (`before`, `after`, and a trial's line).
  bool reapply(Step& step, Log& scratch) {
    const int cell = step.cell;
    const Mask before = masks_[cell];
    Mask after = before;
    if (step.rule == Rule::one_trial) {
      const Mask tried = value_bit(step.trial_value);
      if ((before & tried) == 0 || before == tried) return false;
      Engine attempt = *this;
      scratch.count = 0;
      attempt.log_ = &scratch;
      attempt.set_mask(cell, tried);
      int hardest = -1;
      if (attempt.run(Rule::hidden_lines, hardest) != Outcome::contradiction) return false;
      const Step& last = scratch.entries[scratch.count - 1].step;
      step.line = last.line;
      step.sum = last.sum;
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
    if (probe_ != nullptr) {
      // Nothing changes while probing: every line is offered once.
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
      if (probe_ == nullptr && log_ == nullptr) {
        set_mask(cell, after);
        changed = true;
        if (after == 0) return Progress::contradiction;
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
      if (probe_ != nullptr) {
        probe_->offer(describe(l, shown_rule, shown_method, cell, after), before);
        continue;
      }
      record(l, shown_rule, shown_method, cell, after, allow);
      set_mask(cell, after);
      changed = true;
      if (after == 0) return Progress::contradiction;
      all = totals(line);
    }
    return changed ? Progress::changed : Progress::none;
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

  // Logs a line step; it rests on the line's other open cells, and on the
  // cell's own candidates unless the rule alone leaves what is left.
  void record(int l, Rule rule, Rule method, int cell, Mask after, Mask allow) {
    Entry& entry = log_->entries[log_->count];
    entry.step = describe(l, rule, method, cell, after);
    entry.dep_count = 0;
    const Line& line = lines_[l];
    for (int j = 0; j < line.open_count; ++j) {
      const int other = line.open[j];
      if (other != cell || (allow & kAll) != after) add_dep(entry, latest_[other]);
    }
    latest_[cell] = static_cast<std::int16_t>(log_->count++);
  }

  static void add_dep(Entry& entry, std::int16_t dep) {
    if (dep < 0) return;
    for (int d = 0; d < entry.dep_count; ++d) {
      if (entry.deps[d] == dep) return;
    }
    entry.deps[entry.dep_count++] = dep;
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
          attempt.probe_ = nullptr;
          const int base = log_ != nullptr ? log_->count : 0;
          if (log_ != nullptr) {
            attempt.latest_[cell] = -1;  // the trial value rests on nothing
          }
          attempt.set_mask(cell, value_bit(v));
          int hardest = -1;
          if (attempt.run(Rule::hidden_lines, hardest) != Outcome::contradiction) {
            if (log_ != nullptr) log_->count = base;
            continue;
          }
          const Mask after = static_cast<Mask>(before & ~value_bit(v));
          Step step = describe(0, Rule::one_trial, Rule::one_trial, cell, after);
          step.trial_value = v;
          if (log_ != nullptr) {
            const Step& last = log_->entries[log_->count - 1].step;
            step.line = last.line;
            step.sum = last.sum;
          }
          for (int j = 0; j < 4; ++j) step.before[j] = masks_[kLineCells[step.line][j]];
          if (probe_ != nullptr) {
            if (log_ != nullptr) log_->count = base;
            probe_->offer(step, before);
            if (probe_->places) return Progress::none;
            continue;
          }
          if (log_ != nullptr) record_trial(step, base);
          set_mask(cell, after);
          return after == 0 ? Progress::contradiction : Progress::changed;
        }
      }
    }
    return Progress::none;
  }

  // Logs a trial step over the trial's own steps from `base` on: it rests on
  // the steps before the trial that the refutation used, and on the cell's
  // own candidates.
  void record_trial(const Step& step, int base) {
    std::array<bool, Log::kCapacity> used{};
    std::array<std::int16_t, 17> deps{};
    int dep_count = 0;
    const auto note = [&](std::int16_t dep) {
      if (dep < 0) return;
      if (dep >= base) {
        used[dep] = true;
      } else if (std::find(deps.begin(), deps.begin() + dep_count, dep) ==
                 deps.begin() + dep_count) {
        deps[dep_count++] = dep;
      }
    };
    note(static_cast<std::int16_t>(log_->count - 1));
    for (int i = log_->count - 1; i >= base; --i) {
      if (!used[i]) continue;
      const Entry& inner = log_->entries[i];
      for (int d = 0; d < inner.dep_count; ++d) note(inner.deps[d]);
    }
    note(latest_[step.cell]);
    log_->count = base;
    Entry& entry = log_->entries[log_->count];
    entry.step = step;
    entry.deps = deps;
    entry.dep_count = dep_count;
    latest_[step.cell] = static_cast<std::int16_t>(log_->count++);
  }

  std::array<Mask, 16> masks_{};
  std::array<Line, kLineCount> lines_{};
  std::array<std::int16_t, 16> latest_{};
  // Per line rule (last cell, bounds, combinations), the lines to look at.
  std::array<std::uint16_t, 3> dirty_{};
  int line_count_ = 10;
  int broken_line_ = -1;
  Log* log_ = nullptr;
  Probe* probe_ = nullptr;
};

Grade grade_from(Outcome outcome, int hardest, const Grid& grid, const Targets& targets) {
  if (outcome == Outcome::contradiction) return Grade::none;
  if (outcome == Outcome::solved) {
    return hardest < 0 ? Grade::easy : grade_of(difficulty_of(static_cast<Rule>(hardest)));
  }
  const std::uint64_t count = count_completions(grid, targets);
  if (count == 0) return Grade::none;
  return count == 1 ? Grade::beyond : Grade::several;
}

}  // namespace

std::string_view difficulty_name(Difficulty difficulty) { return grade_name(grade_of(difficulty)); }

std::optional<Difficulty> parse_difficulty(std::string_view name) {
  for (const Difficulty d : {Difficulty::easy, Difficulty::medium, Difficulty::hard,
                             Difficulty::expert, Difficulty::beyond}) {
    if (difficulty_name(d) == name) return d;
  }
  return std::nullopt;
}

std::string_view rule_name(Rule rule) {
  switch (rule) {
    case Rule::last_cell:
      return "last cell";
    case Rule::bounds:
      return "bounds";
    case Rule::combinations:
      return "combinations";
    case Rule::hidden_lines:
      return "hidden lines";
    case Rule::one_trial:
      return "one trial";
  }
  return "";
}

Difficulty difficulty_of(Rule rule) {
  switch (rule) {
    case Rule::last_cell:
      return Difficulty::easy;
    case Rule::bounds:
    case Rule::combinations:
      return Difficulty::medium;
    case Rule::hidden_lines:
      return Difficulty::hard;
    case Rule::one_trial:
      return Difficulty::expert;
  }
  return Difficulty::beyond;
}

std::string_view grade_name(Grade grade) {
  switch (grade) {
    case Grade::easy:
      return "easy";
    case Grade::medium:
      return "medium";
    case Grade::hard:
      return "hard";
    case Grade::expert:
      return "expert";
    case Grade::beyond:
      return "beyond";
    case Grade::none:
      return "none";
    case Grade::several:
      return "several";
  }
  return "";
}

std::uint64_t sums_of_other_cells(const Step& step) {
  std::uint64_t sums = 1;
  const auto cells = line_cells(step.line);
  for (int j = 0; j < 4; ++j) {
    const Mask m = step.before[j];
    if (cells[j] != step.cell && m != 0 && !placed(m)) sums = add_cell(sums, m);
  }
  return sums;
}

Grade grade_puzzle(const Grid& grid, const Targets& targets) {
  // The trials are the costly rule, and tried in vain on every candidate of
  // a puzzle without one completion; so the count decides those first.
  Engine engine(grid, targets);
  int hardest = -1;
  const Outcome outcome = engine.run(Rule::hidden_lines, hardest);
  if (outcome != Outcome::stalled) return grade_from(outcome, hardest, grid, targets);
  const std::uint64_t count = count_completions(grid, targets);
  if (count != 1) return count == 0 ? Grade::none : Grade::several;
  int with_trials = -1;
  const Outcome finished = engine.run(Rule::one_trial, with_trials);
  if (finished == Outcome::stalled) return Grade::beyond;
  return grade_from(finished, std::max(hardest, with_trials), grid, targets);
}

bool solvable_within(const Grid& grid, const Targets& targets, Difficulty difficulty) {
  if (difficulty == Difficulty::beyond) return count_completions(grid, targets) == 1;
  Rule top = Rule::last_cell;
  if (difficulty == Difficulty::medium) top = Rule::combinations;
  if (difficulty == Difficulty::hard) top = Rule::hidden_lines;
  if (difficulty == Difficulty::expert) top = Rule::one_trial;
  Engine engine(grid, targets);
  int hardest = -1;
  return engine.run(top, hardest) == Outcome::solved;
}

namespace {

// Replays the steps marked in `use` from the puzzle's own candidates. With
// `commit`, rewrites each as it now reads and unmarks those that remove
// nothing. Returns whether every open cell ends with one candidate.
bool replay(const Grid& grid, const Targets& targets, Explanation& out,
            std::array<bool, kMaxSteps>& use, Log& scratch, bool commit) {
  Engine engine(grid, targets);
  for (int i = 0; i < out.step_count; ++i) {
    if (!use[i]) continue;
    Step step = out.steps[i];
    if (!engine.reapply(step, scratch)) {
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
  Log scratch;
  for (int i = 0; i < out.step_count; ++i) {
    use[i] = false;
    if (!replay(grid, targets, out, use, scratch, false)) use[i] = true;
  }
  replay(grid, targets, out, use, scratch, true);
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
  engine.set_log(&log);
  int hardest = -1;
  const Outcome outcome = engine.run(Rule::one_trial, hardest);
  out.grade = grade_from(outcome, hardest, grid, targets);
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
  Log log;  // a trial's own steps name the line it found impossible
  engine.set_log(&log);
  for (int rule = 0; rule <= static_cast<int>(Rule::one_trial); ++rule) {
    Probe probe;
    engine.set_probe(&probe);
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
      engine.set_probe(&probe);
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
