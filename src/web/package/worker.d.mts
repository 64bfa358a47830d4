// sumgrid/worker: the functions of "sumgrid", each answered in a Worker (a
// worker_threads Worker under Node, a module Web Worker in a browser) and
// returning a promise of what the function returns, or rejecting with what
// it throws. One call runs at a time, in the order they were made.
//
// Each takes `{ signal }` last (in all()'s and generate()'s own options):
// values cross as plain objects (all()'s completions as an array; format()
// is the module's, answered here). When the signal aborts, the call rejects with
// the signal's reason (a DOMException named "AbortError" unless the caller
// gave another); a call that was running has its worker
// terminated, and the calls after it go on in a fresh worker.
import type {
  AllOptions, BatchMode, BatchStreamOptions, Completion, Explanation, GenerateOptions, Generated, Grade, Hint,
  PlacedValue, Puzzle, Spare, Suggestion,
} from "./sumgrid.mjs";

export { SumgridError, format, version } from "./sumgrid.mjs";

export interface CallOptions {
  /** Aborts the call: it rejects with the signal's reason (a DOMException named "AbortError" unless another was given). */
  readonly signal?: AbortSignal;
}

export function solve(puzzle: Puzzle, options?: CallOptions): Promise<Completion | null>;
export function count(puzzle: Puzzle, options?: CallOptions): Promise<number>;
export function batch(text: string, mode: BatchMode, options?: CallOptions): Promise<string>;
/** The module's all() taken to its end in the worker: the completions as an array. */
export function all(puzzle: Puzzle, options?: AllOptions & CallOptions): Promise<Completion[]>;
export function grade(puzzle: Puzzle, options?: CallOptions): Promise<Grade>;
export function explain(puzzle: Puzzle, options?: CallOptions): Promise<Explanation>;
export function hint(puzzle: Puzzle, options?: CallOptions): Promise<Hint>;
export function spare(puzzle: Puzzle, options?: CallOptions): Promise<Spare>;
export function suggest(puzzle: Puzzle, options?: CallOptions): Promise<Suggestion | null>;
/** The signal stops a running call (its worker is terminated). */
export function generate(n: number | bigint, seed?: number | bigint, options?: GenerateOptions): Promise<Generated>;

export interface WorkerBatchStreamOptions extends BatchStreamOptions {
  /** Aborts the stream: it errors with a DOMException named "AbortError". */
  readonly signal?: AbortSignal;
  /**
   * How many workers answer blocks at once (1 to 256; by default 2, or 1
   * on a machine of one processor). At most two blocks of about a MiB each
   * are in flight for each worker; each worker holds its own WebAssembly
   * instance, some 20 to 40 MB under Node.
   */
  readonly threads?: number;
}

/**
 * The module's batchStream(), the same bytes out for the same input, with
 * its blocks answered in workers of its own, several at once, and handed on
 * in input order; the workers are terminated when the stream ends, fails or
 * is aborted. Throws a TypeError for a bad mode, options or signal, a
 * RangeError for a bad number of threads.
 */
export function batchStream(
  mode: BatchMode,
  options?: WorkerBatchStreamOptions,
): TransformStream<string | Uint8Array, Uint8Array>;
