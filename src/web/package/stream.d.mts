
// What the package adds to the page's module: batch streams and its version.

/** The package's version, as in its package.json. */
export const version: string;

/** A bad line of a batch stream, as batchStream()'s `onError` is given it. */
export interface BatchLineError extends SumgridError {
  /** The program's line on standard error for it: "sumgrid: line N: ...". */
  readonly message: string;
  readonly status: 1;
  /** What the stream wrote for the line. */
  readonly output: "error";
  /** The line's number in the whole input, counted from 1. */
  readonly line: number;
}

export interface BatchStreamOptions {
  /**
   * Called, in input order, with each line that is not a puzzle, as the
   * stream answers it. Without it the bad lines show only as "error" in the
   * output; the stream never fails for them.
   */
  onError?: (error: BatchLineError) => void;
}

/** What batchLines() answers for a block of lines. */
export interface BatchBlock {
  /** What the program writes on standard output for the lines. */
  readonly output: Uint8Array;
  /** The bad lines: each one's number and the program's message for it. */
  readonly errors: readonly { readonly line: number; readonly message: string }[];
  /** The line feeds in the block: the next block starts at firstLine + lines. */
  readonly lines: number;
}

/**
 * One block of whole lines of a batch file, the lines batchStream() cuts its
 * input into, answered in one call: `bytes` are the lines (UTF-8), the first
 * of them line `firstLine` of the file (a byte-order mark is skipped only on
 * line 1). With `into`, an answer that fits is written there and `output`
 * is the start of `into` (nothing allocated for it); one that does not fit
 * is a new array, as without. Throws a TypeError for a mode that is not one
 * of the three or bytes or into that are not a Uint8Array, a RangeError for
 * a firstLine that is not a safe integer of at least 1.
 */
export function batchLines(bytes: Uint8Array, mode: BatchMode, firstLine?: number, into?: Uint8Array): BatchBlock;

/**
 * `sumgrid --batch` (mode "solve"), `sumgrid --batch --count` or
 * `sumgrid --batch --grade` as a stream: text in, as strings or UTF-8 bytes,
 * in chunks of any size and split anywhere (inside a line, between CR and
 * LF); out, the bytes the program writes on standard output for the same
 * input, in chunks of whole lines: an answer for each puzzle line, nothing for
 * a blank or comment line, "error" for a bad line (whose message goes to
 * `onError`). Memory stays within a block of at most 256 KiB, a chunk and the longest
 * line, whatever the input's size. Throws a TypeError for a mode that is not
 * one of the three or options that are not an object; the stream errors with
 * a TypeError for a chunk that is neither a string nor a Uint8Array, and as
 * the module's functions do when the WebAssembly aborts.
 *
 * Under Node, file to file:
 *   Readable.toWeb(createReadStream(input))
 *     .pipeThrough(batchStream("solve"))
 *     .pipeTo(Writable.toWeb(createWriteStream(output)));
 * (reads of a MiB, createReadStream(input, { highWaterMark: 1 << 20 }), are
 * faster than the default 64 KiB). sumgrid/worker's batchStream() answers
 * the blocks in worker threads, several at once. For text out, pipe on through a TextDecoderStream.
 */
export function batchStream(
  mode: BatchMode,
  options?: BatchStreamOptions,
): TransformStream<string | Uint8Array, Uint8Array>;

/** Where a bad line of a batch went wrong, as `--batch --json` says it. */
export interface BatchLineFailure {
  /** The program's message for it, without "sumgrid: line N: ". */
  readonly message: string;
  readonly kind:
    | "not_an_integer" | "out_of_range" | "end_of_input" | "end_of_line" | "too_many_numbers"
    | "trailing_text" | "comment" | "utf16" | "after_puzzle";
  /** Which input number, 1 to 26 (27 for text after the 26th); null when none applies. */
  readonly position: number | null;
  /** That number's name ("the target of row 2"); null when position is not 1 to 26. */
  readonly place: string | null;
  /** The offending text, quoted as in the message; null when there is none. */
  readonly found: string | null;
  readonly line: number | null;
}

/** A bad line's value: its number in the whole input, counted from 1, and what was wrong. */
export interface BatchErrorValue {
  readonly line: number;
  readonly error: BatchLineFailure;
}

/** A puzzle line's value in each mode, with its number in the whole input. */
export interface BatchValues {
  /** The first completion's 16 cells, row by row, or null when there is none. */
  readonly solve: { readonly line: number; readonly completion: number[] | null };
  readonly count: { readonly line: number; readonly completions: number };
  readonly grade: { readonly line: number; readonly grade: Grade };
}

/** Text in chunks (strings or UTF-8 bytes, split anywhere), as batchValues() reads it. */
export type BatchInput =
  | string
  | Uint8Array
  | ReadableStream<string | Uint8Array>
  | Iterable<string | Uint8Array>
  | AsyncIterable<string | Uint8Array>;

/**
 * `sumgrid --batch --json` (with --count or --grade for those modes) over an
 * input, one value at a time: for each puzzle line, in order, its value with
 * its line number; for each bad line an error value, and the lines after it
 * still answered; nothing for a blank or comment line. The input is read a
 * block of at most 256 KiB at a time, so memory stays within a block, a chunk and the
 * longest line whatever the input's size. Throws a TypeError (when the
 * iteration starts) for a mode that is not one of the three or an input
 * that is none of the above, and for a chunk that is neither a string nor
 * a Uint8Array.
 *
 *   for await (const value of batchValues(Readable.toWeb(createReadStream(input)), "count")) {
 *     if ("error" in value) console.log(value.line, value.error.message);
 *     else console.log(value.line, value.completions);
 *   }
 */
export function batchValues<M extends BatchMode>(
  input: BatchInput,
  mode: M,
): AsyncGenerator<BatchValues[M] | BatchErrorValue, void, undefined>;
