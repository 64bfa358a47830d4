// sumgrid.mjs: the program's answers, computed by the same C++ compiled to
// WebAssembly. Each function returns what the program prints for the same
// input and options, without the final line break, whatever their size, as
// far as memory allows. It throws:
// - a SumgridError carrying the program's message when the program would fail;
// - a TypeError naming the argument when one is of the wrong type: a line
//   that is not a string, a count, maximum or seed that is not a Whole (a
//   number that is not an integer, null, an object), a difficulty that is
//   not a string;
// - a TypeError for a line that holds a line break (solve, count);
// - a RangeError for a seed that is a number but not a safe integer (a
//   fraction, NaN, beyond 2^53 - 1): pass larger seeds as a bigint;
// - a RangeError when a text is too large for the WebAssembly's memory;
// - an Error whose `cause` is the WebAssembly's RuntimeError when the
//   WebAssembly aborts (out of memory even at 4 GiB); the next call starts a
//   fresh instance.
// Nothing is written to the console.

/** What the program writes on standard error when it fails, without the line break. */
export class SumgridError extends Error {
  readonly name: "SumgridError";
  /**
   * The program's exit status: 1 for input that is not a puzzle, 2 for a bad
   * argument, 3 when no puzzle of the difficulty asked for was found.
   */
  readonly status: 1 | 2 | 3;
  /**
   * What the program printed to standard output before failing: "error" for
   * solve() and count(); for batch(), every line's answer, "error" on each
   * bad line.
   */
  readonly output: string;
}

/**
 * A count or seed, as the program's command line takes it: decimal, 0 to
 * 2^64 - 1. A number must be an integer (else a TypeError; a seed, a safe
 * integer, else a RangeError); a value out of
 * range, or text that is not a whole number, throws the program's message
 * (a SumgridError with status 2).
 */
export type Whole = number | bigint | string;

/**
 * `sumgrid --batch` for one line: the puzzle with its first completion filled
 * in (26 numbers), "none", or "" for a blank or comment line. Throws a
 * SumgridError for a line that is not a puzzle ("sumgrid: line 1: ..."), of
 * any length, and a TypeError for a line break or a line that is not a string.
 */
export function solve(line: string): string;

/**
 * `sumgrid --batch --count` for one line: the number of completions, in
 * decimal. Throws as solve() does.
 */
export function count(line: string): string;

/** What batch() answers for each line: as solve(), count() or grade() does. */
export type BatchMode = "solve" | "count" | "grade";

/**
 * `sumgrid --batch` (mode "solve"), `sumgrid --batch --count` or
 * `sumgrid --batch --grade` for a whole file: one answer a line of `text`
 * (line breaks "\n" or "\r\n"), "" for a blank or comment line, as the
 * program prints them, in one call. When any line is not a puzzle, throws a
 * SumgridError with status 1 whose message holds the program's message for
 * each bad line, one a line ("sumgrid: line N: ..."), and whose `output` is
 * the whole answer with "error" on each bad line. Throws a TypeError for a
 * text that is not a string or a mode that is not one of the three.
 */
export function batch(text: string, mode: BatchMode): string;

/**
 * `sumgrid --all --max max` (or `--all` alone when max is left out) with the
 * puzzle on standard input: the completions in search order, each four rows
 * "a | b | c | d | ", an empty line between two; "" when there is none.
 * All of them, however many: 143,142 for the open grid. A bad max ("", 0)
 * throws a SumgridError with status 2.
 */
export function all(line: string, max?: Whole): string;

/** A difficulty, as `--difficulty` takes it and `--grade` prints it. */
export type Difficulty = "easy" | "medium" | "hard" | "expert" | "beyond";

/**
 * `sumgrid --grade` with the puzzle on standard input: its grade, one of the
 * difficulties, "none" (no completion) or "several" (more than one).
 */
export function grade(line: string): string;

/**
 * `sumgrid --explain`: the numbered steps that solve the puzzle, then its
 * completion as four rows when it has exactly one, then "grade: G".
 */
export function explain(line: string): string;

/** `sumgrid --hint`: the next step, in one line. */
export function hint(line: string): string;

/** A cell, its row and column each counted from 1. */
export interface Cell {
  readonly row: 1 | 2 | 3 | 4;
  readonly column: 1 | 2 | 3 | 4;
}

/** The rule a step applies, as the explanation's sentences name it. */
export type Rule = "last cell" | "bounds" | "combinations" | "hidden lines" | "one trial";

/** One deduction of an explanation or a hint. */
export interface Step {
  /** The step as `sumgrid --explain` writes it, without its number. */
  readonly sentence: string;
  readonly rule: Rule;
  /**
   * The cell the step settles; null when it finds a line or group whose cells
   * are all given off its sum (then `values` is empty).
   */
  readonly cell: Cell | null;
  /**
   * The values left in `cell` after the step, ascending: one when it places a
   * value, several when it narrows the cell, none when nothing fits, which
   * shows that the puzzle has no completion.
   */
  readonly values: readonly number[];
  /** The four cells of the line or group the step reasons on. */
  readonly cells: readonly Cell[];
}

/** `sumgrid --explain` as data. */
export interface Explanation {
  /** What `sumgrid --grade` prints. */
  readonly grade: Difficulty | "none" | "several";
  /** The steps, in the order `--explain` numbers them. */
  readonly steps: readonly Step[];
  /** The one completion, four rows of four values; null without exactly one. */
  readonly completion: readonly (readonly number[])[] | null;
}

/**
 * The explanation of the puzzle on the line as data: its steps, grade and
 * completion. Throws as explain() does.
 */
export function steps(line: string): Explanation;

/** `sumgrid --hint` as data. */
export interface Hint {
  /**
   * "value": the last step places a value; "narrows": the rules place no
   * value, and the steps (maybe none) only narrow cells; "none": no completion
   * has the values given; "filled": every cell is filled, right or wrong.
   */
  readonly kind: "value" | "narrows" | "none" | "filled";
  /** What `sumgrid --hint` prints. */
  readonly sentence: string;
  /**
   * For "value" and "narrows" the steps the sentence describes; for "none"
   * the one step that shows it when a rule does, else none; for "filled" none.
   */
  readonly steps: readonly Step[];
  /**
   * Only for "narrows" on a puzzle with exactly one completion, else null: a
   * value of that completion, found by search where the rules stop, in the
   * open cell the steps leave with the fewest values.
   */
  readonly search: (Cell & { readonly value: number }) | null;
}

/**
 * The hint for the puzzle on the line (its cells may include a person's own
 * values) as data. Throws as hint() does.
 */
export function hintSteps(line: string): Hint;

/**
 * `sumgrid --spare`: the givens that could each be left out with the puzzle
 * keeping its one completion, one "row R, column C" a line; "" when there are
 * none, or when the puzzle has not exactly one completion.
 */
export function spare(line: string): string;

/**
 * `sumgrid --suggest`: for a puzzle with several completions, the given that
 * leaves the fewest, "row R, column C is V"; otherwise "nothing to suggest:
 * the puzzle has one completion" (or "no completion").
 */
export function suggest(line: string): string;

/**
 * `sumgrid --generate n --seed seed [--difficulty difficulty]`: a comment line
 * that repeats the run, then n puzzles, one a line. Without a seed (undefined)
 * one is drawn, as the program does; the comment line names it. When no
 * puzzle of the difficulty is found, throws with status 3 and the puzzles
 * made so far in `output`.
 */
export function generate(n: Whole, seed?: Whole, difficulty?: Difficulty): string;
