// The module's TypeScript declarations (sumgrid.d.ts), checked by the
// compiler (the web.declarations test): each use the README shows must
// compile, and each misuse marked @ts-expect-error must be refused, or tsc
// fails the test.
import {
  all, batch, count, explain, format, generate, grade, hint, solve, spare, suggest, SumgridError,
} from "sumgrid";
import type {
  AllOptions, BatchMode, Cell, Completion, Difficulty, ErrorKind, Explanation, Generated, GenerateOptions, Grade,
  GivenInTheWay, Hint, PlacedValue, Puzzle, PuzzleData, Rule, Spare, SpareGiven, Step, Suggestion,
} from "sumgrid";

const line = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9";
const numbers: PuzzleData = { targets: [16, 19, 20, 20, 24, 20, 18, 17, 21, 19],
                              cells: [8, 1, 6, 3, 3, 0, 0, 0, 4, 0, 2, 0, 1, 0, 0, 9] };
const puzzles: Puzzle[] = [line, numbers];

// Each function's value, by its declared type.
const solved: Completion | null = solve(line);
const first: number | undefined = solved?.cells[0];
const counted: number = count(numbers);
const paging: AllOptions = { offset: 10, max: 5 };
const completions: Completion[] = [...all(line), ...all(numbers, paging), ...all(line, { max: 1 })];
const next: IteratorResult<Completion> = all(line).next();
const graded: Grade = grade(line);
const level: Difficulty | "none" | "several" = graded;
const explanation: Explanation = explain(line);
const step: Step | undefined = explanation.steps[0];
const rule: Rule | undefined = step?.rule;
const settled: Cell | null | undefined = step?.cell;
const sentence: string | undefined = step?.text;
const solution: readonly number[] | null = explanation.completion;
const why: string | null = explanation.text;
const hinted: Hint = hint(line);
const placed: PlacedValue | null = hinted.placed;
const found: number | undefined = hinted.searched?.value;
const inTheWay: readonly GivenInTheWay[] = hinted.inTheWay;
const spared: Spare = spare(line);
const spareGiven: SpareGiven | undefined = spared.spare[0];
const suggested: Suggestion | null = suggest(line);
const spareLine: string | null = spared.text;
const options: GenerateOptions = { difficulty: "hard", signal: new AbortController().signal };
const made: Generated = generate(3, 7n, options);
const seed: bigint = made.seed;
const again: Generated[] = [generate(3), generate(3n, 7), generate(1, 2n ** 64n - 1n, { difficulty: "expert" })];
const madePuzzle: Puzzle | undefined = made.puzzles[0];
const texts: string[] = [
  format("solve", solved), format("count", counted), format("all", completions), format("all", all(line)),
  format("grade", graded), format("explain", explanation), format("hint", hinted), format("spare", spared),
  format("generate", made), batch(`${line}\n# a note\n${line}\n`, "solve"), batch(line, "count"),
];
const modes: BatchMode[] = ["solve", "count", "grade"];
for (const mode of modes) texts.push(batch(line, mode));
if (suggested !== null) texts.push(format("suggest", suggested));

export function failure(text: string): string {
  try {
    return `${count(text)}`;
  } catch (error) {
    if (!(error instanceof SumgridError)) throw error;
    const status: 1 | 2 | 3 = error.status;
    const kind: ErrorKind | null = error.kind;
    const where: (number | null)[] = [error.line, error.position];
    const place: string | null = error.place;
    return `${error.name} ${status} ${kind} ${where} ${place} ${error.found}: ${error.message} (${error.output})`;
  }
}

export { puzzles, first, next, level, rule, settled, sentence, solution, why, found, inTheWay, spareGiven, spareLine, seed, again,
         madePuzzle, texts };

// @ts-expect-error: a puzzle is text or its numbers
solve(5);
// @ts-expect-error: a puzzle's numbers are numbers
count({ targets: ["16"], cells: [] });
// @ts-expect-error: a puzzle has its cells
grade({ targets: numbers.targets });
// @ts-expect-error: not a difficulty
generate(1, 2, { difficulty: "impossible" });
// @ts-expect-error: a difficulty goes in the options
generate(1, 2, "hard");
// @ts-expect-error: a count is a number or a bigint, not text
generate("3");
// @ts-expect-error: a seed is a number or a bigint, not text
generate(1, "7");
// @ts-expect-error: a seed left out is undefined, not null
generate(1, null);
// @ts-expect-error: the options of all() are an object
all(line, 10);
// @ts-expect-error: max is a number
all(line, { max: 10n });
// @ts-expect-error: a puzzle is required
solve();
// @ts-expect-error: not a batch mode
batch(line, "explain");
// @ts-expect-error: a batch has a mode
batch(line);
// @ts-expect-error: a batch is text, not a list of lines
batch([line, line], "solve");
// @ts-expect-error: a count is a number, not text
export const countText: string = count(line);
// @ts-expect-error: a completion is a value, not text
export const solvedText: string = solve(line);
// @ts-expect-error: all() is an iterator, not an array
export const listed: Completion[] = all(line);
// @ts-expect-error: a grade is one of seven names
export const silly: Grade = "tricky";
// @ts-expect-error: a failure's status is one of the program's exit statuses
export const ok: SumgridError["status"] = 0;
// @ts-expect-error: not one of the error kinds
export const kinded: ErrorKind = "bad";
// @ts-expect-error: a hint's kind is one of five
export const kind: Hint["kind"] = "several";
// @ts-expect-error: the steps are read, not changed
explanation.steps.push(step!);
// @ts-expect-error: a completion's cells are read, not changed
solved!.cells[0] = 1;
// @ts-expect-error: a cell's row counts from 1 to 4
export const corner: Cell = { row: 0, column: 1 };
// @ts-expect-error: a rule's name is one of the explanation's
export const named: Rule = "guess";
// @ts-expect-error: the seed used is a bigint
export const seedNumber: number = made.seed;
// @ts-expect-error: format() takes a mode it knows
format("batch", "text");
// @ts-expect-error: format()'s value is what that mode's function returns
format("count", "2");
// @ts-expect-error: a suggestion of null has no text of its own
format("suggest", null);
