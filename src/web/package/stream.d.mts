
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
 * For text out, pipe on through a TextDecoderStream.
 */
export function batchStream(
  mode: BatchMode,
  options?: BatchStreamOptions,
): TransformStream<string | Uint8Array, Uint8Array>;
