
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
 * line 1). Throws a TypeError for a mode that is not one of the three or
 * bytes that are not a Uint8Array, a RangeError for a firstLine that is not
 * a safe integer of at least 1.
 */
export function batchLines(bytes: Uint8Array, mode: BatchMode, firstLine?: number): BatchBlock;

/**
 * `sumgrid --batch` (mode "solve"), `sumgrid --batch --count` or
 * `sumgrid --batch --grade` as a stream: text in, as strings or UTF-8 bytes,
 * in chunks of any size and split anywhere (inside a line, between CR and
 * LF); out, the bytes the program writes on standard output for the same
 * input, in chunks of whole lines: an answer for each puzzle line, nothing for
 * a blank or comment line, "error" for a bad line (whose message goes to
 * `onError`). Memory stays within a block of about 1 MiB and the longest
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
