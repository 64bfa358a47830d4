// sumgrid.mjs: the program's answers as values, computed by the same C++
// compiled to WebAssembly. Every function that takes a puzzle takes it as
// text (one puzzle, read as the program reads one on its standard input:
// comments and blank lines skipped, nothing read after its 26th number) or
// as { targets, cells }, and answers with a fresh value of its own. It throws:
// - a SumgridError saying what was wrong and where, in a caller's words,
//   for a puzzle the program refuses (status 1), an argument's value the
//   program does not take (status 2: a max of 0, an unknown difficulty), or
//   no puzzle of the difficulty asked for within the attempts (status 3);
// - a TypeError naming the argument when one is of the wrong type (a puzzle
//   that is neither a string nor { targets, cells } of 10 and 16 integers,
//   a count that is not an integer, options that are not an object or hold
//   an option the function does not take);
// - a RangeError for a number that is not a safe integer where an exact
//   count or seed is wanted (1.5, NaN, 2^53 + 1: pass a bigint), and for a
//   seed outside 0 to 2^64 - 1;
// - a RangeError when a text is too large for the WebAssembly's memory;
// - an Error whose `cause` is the WebAssembly's RuntimeError when the
//   WebAssembly aborts (out of memory even at 4 GiB); the next call starts a
//   fresh instance.
// Nothing is written to the console.

/** Why the program refused a puzzle, as its error value names it. */
export type ErrorKind =
  | "not_an_integer" | "out_of_range" | "end_of_input" | "end_of_line" | "too_many_numbers"
  | "trailing_text" | "comment" | "utf16" | "after_puzzle" | "not_found";

/** What was wrong and where. Each field is null where it does not apply. */
export class SumgridError extends Error {
  readonly name: "SumgridError";
  /** The words for it, e.g. `input number 3 (the target of column 3): expected an integer, found "x"`. */
  readonly message: string;
  /**
   * 1 for input that is not a puzzle, 2 for an argument's value that is not
   * taken, 3 when no puzzle of the difficulty asked for was found.
   */
  readonly status: 1 | 2 | 3;
  /** Why the puzzle was refused; null for an argument's value. */
  readonly kind: ErrorKind | null;
  /**
   * The line of the input the failing number stands on, counted from 1; null
   * when the input ended before it, and for an argument's value.
   */
  readonly line: number | null;
  /** Which of the puzzle's numbers, 1 to 26 (27: one after them). */
  readonly position: number | null;
  /** The place of that number: "the target of row 2", "the cell in row 1, column 3". */
  readonly place: string | null;
  /** The offending text, quoted as the message quotes it. */
  readonly found: string | null;
  /**
   * batch() only: what the program printed to standard output, every line's
   * answer, "error" on each bad line; "" for the other functions.
   */
  readonly output: string;
}

/** A puzzle's numbers: ten line targets and sixteen cells, 0 an open cell. */
export interface PuzzleData {
  /**
   * In the program's order: columns 1 to 4, the main diagonal (top left to
   * bottom right), the anti-diagonal, rows 1 to 4.
   */
  readonly targets: readonly number[];
  /** Row by row; 0 is an open cell. */
  readonly cells: readonly number[];
}

/**
 * A puzzle: text, one puzzle as the program reads it, or its numbers (10
 * and 16 integers, whose range the program judges).
 */
export type Puzzle = string | PuzzleData;

/** A completion: the sixteen values, row by row, each 1 to 9. */
export interface Completion {
  readonly cells: readonly number[];
}

/** A difficulty, as generate() takes it and grade() answers it. */
export type Difficulty = "easy" | "medium" | "hard" | "expert" | "beyond";

/** A grade: a difficulty, "none" (no completion) or "several" (more than one). */
export type Grade = Difficulty | "none" | "several";

/** The first completion, in the search's order; null when there is none. */
export function solve(puzzle: Puzzle): Completion | null;

/** The number of completions. */
export function count(puzzle: Puzzle): number;

export interface AllOptions {
  /** Completions to skip first, in the search's order: a safe integer, 0 or more (0 when left out). */
  readonly offset?: number;
  /** At most this many, a safe integer of at least 1; all of them when left out. */
  readonly max?: number;
}

/**
 * The completions in search order, from `offset` on, at most `max`, as a
 * lazy iterator: they are listed as they are taken, in pages (the first 64,
 * then twice as many each time), so that taking the first few of the open
 * grid's 143,142 costs a few. The puzzle and the options are checked at
 * the call; a max of 0 or a negative offset is a SumgridError with status 2.
 */
export function all(puzzle: Puzzle, options?: AllOptions): IterableIterator<Completion>;

/** The grade. */
export function grade(puzzle: Puzzle): Grade;

/** A cell, its row and column each counted from 1. */
export interface Cell {
  readonly row: 1 | 2 | 3 | 4;
  readonly column: 1 | 2 | 3 | 4;
}

/** A value in a cell. */
export interface PlacedValue extends Cell {
  readonly value: number;
}

/** The rule a step applies, as the explanation's sentences name it. */
export type Rule = "last cell" | "bounds" | "combinations" | "hidden lines" | "one trial";

/** One deduction of an explanation or a hint. */
export interface Step {
  /** Its number in the explanation, from 1. */
  readonly number: number;
  readonly rule: Rule;
  /**
   * The cell the step settles; null when it finds a line or group whose cells
   * are all given off its sum (then `values` is empty).
   */
  readonly cell: Cell | null;
  /**
   * The values left in `cell` after the step, ascending: one when it places a
   * value, several when it narrows the cell, none when nothing fits.
   */
  readonly values: readonly number[];
  /** The line or group the step reasons on, by its name: "row 2", "main diagonal". */
  readonly line: string;
  /** The four cells of that line or group. */
  readonly cells: readonly Cell[];
  /** The sentence, as `sumgrid --explain` writes it without its number. */
  readonly text: string;
}

/** The explanation: the steps that solve the puzzle, its completion and grade. */
export interface Explanation {
  readonly steps: readonly Step[];
  /** The one completion, sixteen values row by row; null without exactly one. */
  readonly completion: readonly number[] | null;
  readonly grade: Grade;
  /** When the grade is "none" and no step shows it: the hint's sentence that says why; else null. */
  readonly text: string | null;
}

/** The steps that solve the puzzle, its completion and grade. */
export function explain(puzzle: Puzzle): Explanation;

/** A given that keeps the puzzle from its completion, and what the cell is in the completion without it. */
export interface GivenInTheWay extends Cell {
  readonly given: number;
  readonly value: number;
}

/** The next step for a puzzle (its cells may include a person's own values). */
export interface Hint {
  /**
   * "value": the steps place a value (`placed`); "narrows": they only narrow
   * cells; "filled": every cell is filled and right; "misses": every cell is
   * filled, some lines miss their targets; "none": no completion has the
   * values given.
   */
  readonly kind: "value" | "narrows" | "filled" | "misses" | "none";
  /** For "none", at most the one step that shows it. */
  readonly steps: readonly Step[];
  /** The value the steps place, for "value"; else null. */
  readonly placed: PlacedValue | null;
  /**
   * For "narrows" on a puzzle with exactly one completion: a value of it,
   * found by search where the rules stop; else null.
   */
  readonly searched: PlacedValue | null;
  /** For "none": the givens without which the puzzle has one completion; else none. */
  readonly inTheWay: readonly GivenInTheWay[];
  /** The sentence `sumgrid --hint` writes. */
  readonly text: string;
}

/** The next step. */
export function hint(puzzle: Puzzle): Hint;

/** A given that could be left out, and the grade without it. */
export interface SpareGiven extends PlacedValue {
  readonly grade: Grade;
  /** Its line of `sumgrid --spare`: "row 1, column 1: the grade goes from easy to hard". */
  readonly text: string;
}

export interface Spare {
  /** The number of completions; the givens are looked at only when it is 1. */
  readonly completions: number;
  /** The puzzle's grade; null when there is no spare given. */
  readonly grade: Grade | null;
  /** The givens that could each be left out, the puzzle keeping its one completion. */
  readonly spare: readonly SpareGiven[];
  /** The line `sumgrid --spare` writes when the puzzle has not one completion; else null. */
  readonly text: string | null;
}

/** The givens that could each be left out. */
export function spare(puzzle: Puzzle): Spare;

/**
 * For a puzzle with several completions, the given that leaves the fewest;
 * null otherwise (count() says whether it has one completion or none).
 */
export function suggest(puzzle: Puzzle): Suggestion | null;

/** A suggested given. */
export interface Suggestion extends PlacedValue {
  /** The line `sumgrid --suggest` writes: "row 2, column 3 is 7". */
  readonly text: string;
}

export interface GenerateOptions {
  /** Only puzzles of this grade. An unknown name is a SumgridError with status 2. */
  readonly difficulty?: Difficulty;
  /**
   * Looked at before the call: an aborted signal throws its reason (a
   * DOMException named "AbortError" unless another was given) (the WebAssembly cannot be interrupted; sumgrid/worker's
   * generate() stops a running call).
   */
  readonly signal?: AbortSignal;
}

/** What generate() made. */
export interface Generated {
  /** The seed used: the one given, or the one drawn when none was. */
  readonly seed: bigint;
  readonly difficulty: Difficulty | null;
  readonly puzzles: readonly PuzzleData[];
}

/**
 * `n` puzzles, each with one completion, from `seed` (a bigint or a safe
 * integer, 0 to 2^64 - 1; anything else a RangeError, never rounded), the
 * same as `sumgrid --generate n --seed seed` makes. Without a seed one is
 * drawn and returned. When no puzzle of the difficulty is found, throws a
 * SumgridError with status 3 and kind "not_found".
 */
export function generate(n: number | bigint, seed?: number | bigint, options?: GenerateOptions): Generated;

/** What batch() answers for each line. */
export type BatchMode = "solve" | "count" | "grade";

/**
 * `sumgrid --batch` (mode "solve"), `sumgrid --batch --count` or
 * `sumgrid --batch --grade` for a whole file, as text: what the program
 * prints, without its final line break, in one call. When any line is not a
 * puzzle, throws a SumgridError with status 1 whose message holds the
 * program's message for each bad line, one a line ("sumgrid: line N: ..."),
 * and whose `output` is the whole answer with "error" on each bad line.
 * Throws a TypeError for a text that is not a string or a mode that is not
 * one of the three.
 */
export function batch(text: string, mode: BatchMode): string;

/** What format() takes for each mode: what the function of that name returns. */
export interface Formatted {
  solve: Completion | null;
  count: number;
  all: Iterable<Completion>;
  grade: Grade;
  explain: Explanation;
  hint: Hint;
  spare: Spare;
  /** A suggestion of null is a TypeError: the program's words for it name the completions. */
  suggest: Suggestion;
  generate: Generated;
}

/**
 * The program's text for a value, byte for byte what the program writes on
 * standard output for the same puzzle (its final line break included):
 * format("solve", solve(p)) is what `sumgrid` prints, format("all",
 * all(p)) what `sumgrid --all` prints, format("generate", generate(3, 7n))
 * what `sumgrid --generate 3 --seed 7` prints. Throws a TypeError for a mode
 * that is not one of these or a value not of its shape.
 */
export function format<Mode extends keyof Formatted>(mode: Mode, value: Formatted[Mode]): string;
