// sumgrid/worker: the functions of "sumgrid", each answered in a Worker (a
// worker_threads Worker under Node, a module Web Worker in a browser) and
// returning a promise of what the function returns, or rejecting with what
// it throws. One call runs at a time, in the order they were made.
//
// Each takes `{ signal }` last: when the signal aborts, the call rejects with
// a DOMException named "AbortError"; a call that was running has its worker
// terminated, and the calls after it go on in a fresh worker.
import type { BatchMode, BatchStreamOptions, Difficulty, Explanation, Hint, Whole } from "./sumgrid.mjs";

export { SumgridError, version } from "./sumgrid.mjs";

export interface CallOptions {
  /** Aborts the call: it rejects with a DOMException named "AbortError". */
  readonly signal?: AbortSignal;
}

export function solve(line: string, options?: CallOptions): Promise<string>;
export function count(line: string, options?: CallOptions): Promise<string>;
export function batch(text: string, mode: BatchMode, options?: CallOptions): Promise<string>;
export function all(line: string, options?: CallOptions): Promise<string>;
export function all(line: string, max: Whole | undefined, options?: CallOptions): Promise<string>;
export function grade(line: string, options?: CallOptions): Promise<string>;
export function explain(line: string, options?: CallOptions): Promise<string>;
export function hint(line: string, options?: CallOptions): Promise<string>;
export function steps(line: string, options?: CallOptions): Promise<Explanation>;
export function hintSteps(line: string, options?: CallOptions): Promise<Hint>;
export function spare(line: string, options?: CallOptions): Promise<string>;
export function suggest(line: string, options?: CallOptions): Promise<string>;
export function generate(n: Whole, options?: CallOptions): Promise<string>;
export function generate(n: Whole, seed: Whole | undefined, options?: CallOptions): Promise<string>;
export function generate(n: Whole, seed: Whole | undefined, difficulty: Difficulty | undefined,
                         options?: CallOptions): Promise<string>;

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
