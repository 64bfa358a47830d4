// How a TypeScript program uses the installed package, by its names only:
// each line must compile under strict, and each marked misuse must not.
import { all, batchLines, batchStream, batchValues, count, format, generate, solve, SumgridError, version } from "sumgrid";
import type { BatchLineError, Completion, Explanation, Generated } from "sumgrid";
import * as worker from "sumgrid/worker";

const line = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9";
const solved: Completion | null = solve(line);
const counted: number = count({ targets: [16, 19, 20, 20, 24, 20, 18, 17, 21, 19],
                                cells: [8, 1, 6, 3, 3, 0, 0, 0, 4, 0, 2, 0, 1, 0, 0, 9] });
const listed: Completion[] = [...all(line, { offset: 1, max: 3 })];
const made: Generated = generate(2, 7n, { difficulty: "hard" });
const text: string = format("generate", made);
const named: string = version;
const lines: number[] = [];
const stream: TransformStream<string | Uint8Array, Uint8Array> =
  batchStream("grade", { onError: (error: BatchLineError) => void lines.push(error.line) });
const piped: ReadableStream<Uint8Array> = new Blob([line]).stream().pipeThrough(batchStream("count"));

const controller = new AbortController();
const inWorker: Promise<Completion[]> = worker.all(line, { signal: controller.signal });
const paged: Promise<Completion[]> = worker.all(line, { offset: 5, max: 5, signal: controller.signal });
const generated: Promise<Generated> =
  worker.generate(3, 7n, { difficulty: "easy", signal: new AbortController().signal });
const explained: Promise<Explanation> = worker.explain(line);
const workerText: string = worker.format("solve", await worker.solve(line));
const error: typeof SumgridError = worker.SumgridError;
const inWorkers: TransformStream<string | Uint8Array, Uint8Array> =
  worker.batchStream("solve", { threads: 2, signal: controller.signal, onError: (e) => void lines.push(e.line) });
const block: Uint8Array = batchLines(new TextEncoder().encode(line), "count", 3).output;
async function counts(input: ReadableStream<Uint8Array>): Promise<(number | string)[]> {
  const answers: (number | string)[] = [];
  for await (const value of batchValues(input, "count")) {
    answers.push("error" in value ? `${value.line}: ${value.error.place ?? value.error.message}` : value.completions);
  }
  for await (const value of batchValues([line, new TextEncoder().encode(line)], "solve")) {
    if (!("error" in value) && value.completion !== null) answers.push(value.completion[0]);
    // @ts-expect-error: a solve's value has no count
    if (!("error" in value)) answers.push(value.completions);
  }
  return answers;
}

// @ts-expect-error: not one of the batch modes
batchStream("explain");
// @ts-expect-error: not one of the batch modes
batchValues(line, "explain");
// @ts-expect-error: onError is given an error, not text
batchStream("solve", { onError: (text: number) => text });
// @ts-expect-error: a stream's output is bytes
const wrongOutput: TransformStream<string, string> = batchStream("solve");
// @ts-expect-error: threads is a number
worker.batchStream("solve", { threads: "2" });
// @ts-expect-error: the worker's answers are promises
const notAwaited: number = worker.count(line);
// @ts-expect-error: a signal goes in the options
worker.solve(line, controller.signal);
// @ts-expect-error: generate()'s signal goes in its own options
worker.generate(3, 7n, { difficulty: "easy" }, { signal: controller.signal });

export { solved, counted, listed, made, text, workerText, named, stream, piped, inWorker, paged, generated, explained, error, inWorkers, block, counts, wrongOutput, notAwaited };
