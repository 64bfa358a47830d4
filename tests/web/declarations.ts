// The module's TypeScript declarations (sumgrid.d.ts), checked by the
// compiler (the web.declarations test): each use the README shows must
// compile, and each misuse marked @ts-expect-error must be refused, or tsc
// fails the test.
import {
  all, batch, count, explain, generate, grade, hint, hintSteps, solve, spare, steps, suggest, SumgridError,
} from "sumgrid";
import type { BatchMode, Cell, Difficulty, Explanation, Hint, Rule, Step, Whole } from "sumgrid";

const line = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9";
export const answers: string[] = [
  solve(line), count(line), all(line), all(line, 10), all(line, 10n), all(line, "10"),
  grade(line), explain(line), hint(line), spare(line), suggest(line),
  generate(3), generate(3, 7n), generate("3", "7", "hard"),
  batch(`${line}\n# a note\n${line}\n`, "solve"), batch(line, "count"), batch("", "grade"),
];
const modes: BatchMode[] = ["solve", "count", "grade"];
for (const mode of modes) answers.push(batch(line, mode));
const level: Difficulty = "expert";
const largest: Whole = 18446744073709551615n;
answers.push(generate(1, largest, level));

// The explanation and the hint as data.
const explanation: Explanation = steps(line);
const first: Step | undefined = explanation.steps[0];
const rule: Rule | undefined = first?.rule;
const settled: Cell | null | undefined = first?.cell;
const completion: readonly (readonly number[])[] | null = explanation.completion;
const next: Hint = hintSteps(line);
const found: number | undefined = next.search?.value;
answers.push(`${rule} ${settled?.row} ${completion?.[0]?.[0]} ${next.kind} ${found}`);

export function failure(text: string): string {
  try {
    return solve(text);
  } catch (error) {
    if (!(error instanceof SumgridError)) throw error;
    const status: 1 | 2 | 3 = error.status;
    return `${error.name} ${status}: ${error.message} (${error.output})`;
  }
}

// @ts-expect-error: a puzzle line is text
solve(5);
// @ts-expect-error: not a difficulty
generate(1, 2, "impossible");
// @ts-expect-error: a count is a Whole, not a truth value
generate(true);
// @ts-expect-error: a seed left out is undefined, not null
generate(1, null);
// @ts-expect-error: a maximum is a Whole
all(line, {});
// @ts-expect-error: a line is required
solve();
// @ts-expect-error: not a batch mode
batch(line, "explain");
// @ts-expect-error: a batch has a mode
batch(line);
// @ts-expect-error: a batch is text, not a list of lines
batch([line, line], "solve");
// @ts-expect-error: a count is text, as the program prints it
export const counted: number = count(line);
// @ts-expect-error: a failure's status is one of the program's exit statuses
export const ok: SumgridError["status"] = 0;
// @ts-expect-error: a hint's kind is one of four
export const kind: Hint["kind"] = "several";
// @ts-expect-error: the steps are read, not changed
explanation.steps.push(first!);
// @ts-expect-error: a cell's row counts from 1 to 4
export const corner: Cell = { row: 0, column: 1 };
// @ts-expect-error: a line is text
steps(["16"]);
// @ts-expect-error: a rule's name is one of the explanation's
export const named: Rule = "guess";
