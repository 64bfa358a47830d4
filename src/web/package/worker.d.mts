// sumgrid/worker: the functions of "sumgrid", each answered in a Worker (a
// worker_threads Worker under Node, a module Web Worker in a browser) and
// returning a promise of what the function returns, or rejecting with what
// it throws. One call runs at a time, in the order they were made.
//
// Each takes `{ signal }` last: when the signal aborts, the call rejects with
// a DOMException named "AbortError"; a call that was running has its worker
// terminated, and the calls after it go on in a fresh worker.
import type { BatchMode, Difficulty, Explanation, Hint, Whole } from "./sumgrid.mjs";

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
