// Steps of an explanation as sentences a person can follow with a pencil.
// Kept apart from the modes because it is text, not search: the web build
// compiles it for size.
#include "step_text.hpp"

#include <bit>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "modes.hpp"
#include "sumgrid/grade.hpp"
#include "sumgrid/grid.hpp"

namespace sumgrid {
namespace {

void append_signed(std::string& text, std::int64_t number) {
  char digits[24];
  text.append(digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr);
}

}  // namespace

std::string values_text(unsigned mask) {
  if (mask == 0) return "no value";
  const int low = std::countr_zero(mask);
  const int high = 31 - std::countl_zero(mask);
  if (low == high) return std::to_string(low);
  if (high - low >= 2 && mask == ((2U << high) - (1U << low))) {
    return std::to_string(low) + " to " + std::to_string(high);
  }
  std::string text;
  for (int v = low; v <= high; ++v) {
    if (((mask >> v) & 1U) == 0) continue;
    if (!text.empty()) text += v == high ? " or " : ", ";
    text += std::to_string(v);
  }
  return text;
}

namespace {

std::string join(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) text += k + 1 == parts.size() ? " and " : ", ";
    text += parts[k];
  }
  return text;
}

// "(bounds)", "(hidden lines: last cell)".
std::string rule_tag(const Step& step) {
  std::string tag = "(";
  tag += rule_name(step.rule);
  if (step.rule == Rule::hidden_lines) {
    tag += ": ";
    tag += rule_name(step.method);
  }
  tag += ')';
  return tag;
}

// What the cells of the step's line hold: the known numbers (givens and
// placed values, the step's own cell left out) are subtracted from the sum,
// and the others listed with their candidates.
struct LineView {
  std::string subtraction;  // "17 - 8 - 1"
  std::int64_t left = 0;
  std::vector<std::string> open_cells;  // every cell still open, the step's own included
  std::vector<std::string> others;      // the open cells other than the step's, with candidates
  std::vector<unsigned> other_masks;
  unsigned own_mask = 0;  // the step's own cell's candidates before it
};

LineView view_line(const Step& step, const Grid& grid, bool skip_own) {
  LineView view;
  view.left = step.sum;
  append_signed(view.subtraction, step.sum);
  const auto cells = line_cells(step.line);
  for (int j = 0; j < 4; ++j) {
    const int cell = cells[j];
    const unsigned mask = step.before[j];
    const bool known = grid.fixed[cell] != 0 || std::has_single_bit(mask);
    if (cell == step.cell) view.own_mask = mask;
    if (cell == step.cell && skip_own) {
      view.open_cells.push_back(cell_name(cell));
      continue;
    }
    if (known) {
      const std::int64_t value = grid.fixed[cell] != 0 ? grid.values[cell] : std::countr_zero(mask);
      view.left -= value;
      view.subtraction += value < 0 ? " + " : " - ";
      append_signed(view.subtraction, value < 0 ? -value : value);
      continue;
    }
    view.open_cells.push_back(cell_name(cell));
    if (cell != step.cell) {
      view.others.push_back(cell_name(cell) + " (" + values_text(mask) + ")");
      view.other_masks.push_back(mask);
    }
  }
  return view;
}

}  // namespace

std::string describe_step(const Step& step, const Grid& grid) {
  // A group's name is plural: "the corner cells add up to 20".
  std::string head = line_name(step.line) + (step.line >= kCentre ? " add up to " : " adds up to ");
  append_signed(head, step.sum);
  if (step.cell < 0) {
    std::int64_t given = 0;
    for (const int c : line_cells(step.line)) given += grid.values[c];
    head += step.line >= kCentre ? ", but their cells" : ", but its cells";
    head += " are all given and make ";
    append_signed(head, given);
    // No cell is decided: the tag names the rule alone, "(hidden lines)" for
    // a group.
    head += " (";
    head += rule_name(step.rule);
    return head + ")";
  }
  const std::string cell = cell_name(step.cell);
  if (step.rule == Rule::one_trial) {
    std::string sum;
    append_signed(sum, step.sum);
    return "if " + cell + " were " + std::to_string(step.trial_value) +
           ", the rules up to hidden lines would leave a cell of " + line_name(step.line) + " (" +
           sum + ") without a value, so " + cell + " is not " + std::to_string(step.trial_value) +
           ": it is " + values_text(step.after) + " " + rule_tag(step);
  }
  const std::string conclusion =
      step.after == 0 ? "nothing fits " + cell : cell + " is " + values_text(step.after);
  if (step.method == Rule::last_cell) {
    const LineView view = view_line(step, grid, true);
    std::string text = head + ": " + view.subtraction + " = ";
    append_signed(text, view.left);
    // A digit that does not fit was taken from the cell by an earlier step:
    // say so, and what that left.
    if (step.after == 0 && view.left >= 1 && view.left <= 9) {
      return text + ", which an earlier step ruled out for " + cell + " (left with " +
             values_text(view.own_mask) + "), so nothing fits it " + rule_tag(step);
    }
    return text + ", so " + conclusion + " " + rule_tag(step);
  }
  const LineView view = view_line(step, grid, false);
  std::string text = head + ": ";
  if (view.subtraction.find(' ') != std::string::npos) {
    text += view.subtraction + " = ";
    append_signed(text, view.left);
  } else {
    append_signed(text, view.left);
  }
  text += " is left for " + join(view.open_cells) + "; ";
  if (view.others.empty()) {
    text += "with no other cell open";
  } else {
    text += join(view.others) + (view.others.size() == 1 ? " makes " : " make ");
    if (step.method == Rule::bounds) {
      int low = 0;
      int high = 0;
      for (const unsigned m : view.other_masks) {
        low += std::countr_zero(m);
        high += 31 - std::countl_zero(m);
      }
      text += std::to_string(low);
      if (high > low) text += (high == low + 1 ? " or " : " to ") + std::to_string(high);
    } else {
      const std::uint64_t sums = sums_of_other_cells(step);
      std::vector<std::string> made;
      for (int s = 0; s < 64; ++s) {
        if (((sums >> s) & 1U) != 0) made.push_back(std::to_string(s));
      }
      text += "only " + join(made);
    }
  }
  return text + ", so " + conclusion + " " + rule_tag(step);
}

std::string describe_hint(const NextValue& hint, const Grid& grid, const Targets& targets) {
  std::string text;
  switch (hint.kind) {
    case NextKind::value:
      for (int k = 0; k < hint.step_count; ++k) {
        if (k > 0) text += "; then ";
        text += describe_step(hint.steps[k], grid);
      }
      return text;
    case NextKind::no_value:
      // Steps that only narrow lead nowhere a person can write down.
      if (hint.step_count == 0) return "no step: the rules go no further";
      text = "no value follows: the rules only narrow cells here";
      if (hint.completions > 1) text += ", and the values given allow more than one completion";
      return text;
    case NextKind::filled:
      return "nothing left: every cell is filled";
    case NextKind::misses:
      // Rows, then columns, then the diagonals, as a person reads the grid.
      for (const int line :
           {row_target(0), row_target(1), row_target(2), row_target(3), column_target(0),
            column_target(1), column_target(2), column_target(3), kMainDiagonal, kAntiDiagonal}) {
        if (((hint.missed >> line) & 1U) == 0) continue;
        std::int64_t made = 0;
        for (const int c : line_cells(line)) made += grid.values[c];
        text += text.empty() ? "every cell is filled, but " : "; ";
        text += line_name(line) + " makes ";
        append_signed(text, made);
        text += ", not ";
        append_signed(text, targets[static_cast<std::size_t>(line)]);
      }
      return text;
    case NextKind::no_completion:
      break;
  }
  // Each phrase written once: the page's WebAssembly carries every byte.
  if (hint.reason == NoCompletion::totals || hint.reason == NoCompletion::odd_centre) {
    text = "the targets allow no completion: ";
    if (hint.reason == NoCompletion::totals) {
      text += "the rows add up to ";
      append_signed(text, hint.rows_total);
      text += " and the columns to ";
      append_signed(text, hint.columns_total);
      return text + ", and both must be the sum of all sixteen cells";
    }
    text += line_name(kCentre) + " would add up to ";
    append_signed(text, hint.twice_centre);
    return text + " / 2, not a whole number";
  }
  text = "the values given allow no completion";
  if (hint.reason == NoCompletion::step) text += ": " + describe_step(hint.steps[0], grid);
  return text;
}

}  // namespace sumgrid
