// What the web benchmarks share: the well-posed set, the native program's
// batch over it, the module's WebAssembly called on its own, and medians.
import { closeSync, mkdtempSync, openSync, rmSync, writeFileSync } from "node:fs";
import { execFileSync, spawnSync } from "node:child_process";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

// The well-posed set of batch_benchmark: the 2000 puzzles `program` makes
// from seed 20261213, one line each.
export function wellPosedSet(program) {
  return execFileSync(program, ["--generate", "2000", "--seed", "20261213"], { encoding: "utf8" })
    .trim().split("\n").slice(1);
}

// What `sumgrid --batch OPTIONS` prints for each line of `set`.
export function nativeAnswers(program, set, options = []) {
  return execFileSync(program, ["--batch", ...options], { input: set.join("\n") + "\n", encoding: "utf8" })
    .split("\n").slice(0, -1);
}

// The bridge's sumgrid_run of a batch as batch(text, mode) runs it, but in an
// instance of its own of the WebAssembly in `pageDir`, with `text` copied
// into its memory once: the WebAssembly's own part of batch(), without the
// copy in or the answer made into a string. Returns a function of the mode
// ("solve", "count" or "grade") that runs it once.
export const batchModes = new Map([["solve", 0], ["count", 1], ["grade", 2]]);
// The batch's row in the bridge's table of modes (sumgrid_modes).
function batchRow(wasm) {
  const at = wasm._sumgrid_modes() >>> 0;
  const table = JSON.parse(new TextDecoder().decode(wasm.HEAPU8.subarray(at, wasm.HEAPU8.indexOf(0, at))));
  return table.modes.findIndex((row) => row.name === "batch");
}
export async function bridgeBatch(pageDir, text) {
  const url = pathToFileURL(join(resolve(pageDir), "sumgrid-wasm.mjs")).href;
  const { default: createSumgridWasm } = await import(url);
  const wasm = createSumgridWasm({ print() {}, printErr() {} });
  const room = 3 * text.length + 1;  // encodeInto writes at most three bytes a code unit
  const at = wasm._malloc(room) >>> 0;
  const size = new TextEncoder().encodeInto(text, wasm.HEAPU8.subarray(at, at + room)).written;
  const batch = batchRow(wasm);
  return (mode) => {
    if (wasm._sumgrid_run(batch, at, size, batchModes.get(mode), 1, 0, 0, 0) !== 0) {
      throw new Error(`the bridge's batch of ${pageDir} failed`);
    }
  };
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[(sorted.length - 1) / 2];
}

// The native program's batch over `set` repeated `copies` times, from a file
// in a folder of its own; remove() deletes the folder.
export class NativeBatch {
  constructor(program, set, copies) {
    this.program = program;
    this.puzzles = set.length * copies;
    this.folder = mkdtempSync(join(tmpdir(), "sumgrid-bench-"));
    this.book = join(this.folder, "well-posed.txt");
    this.empty = join(this.folder, "empty.txt");
    this.answers = join(this.folder, "answers.txt");
    writeFileSync(this.book, (set.join("\n") + "\n").repeat(copies));
    writeFileSync(this.empty, "");
    this.startUps = new Map();
  }

  // Seconds per puzzle of one run of `sumgrid --batch OPTIONS` over the book,
  // its output written to a file (truncated first) or, with toFile false,
  // discarded; less the median of eleven runs over an empty file, measured
  // on first use: starting the process is no puzzle's time.
  perPuzzle(options, toFile) {
    const key = `${options.join(" ")}|${toFile}`;
    if (!this.startUps.has(key)) {
      this.startUps.set(key, median(Array.from({ length: 11 }, () => this.#run(this.empty, options, toFile))));
    }
    return (this.#run(this.book, options, toFile) - this.startUps.get(key)) / this.puzzles;
  }

  remove() {
    rmSync(this.folder, { recursive: true });
  }

  #run(file, options, toFile) {
    const output = toFile ? openSync(this.answers, "w") : "ignore";
    const start = process.hrtime.bigint();
    const run = spawnSync(this.program, ["--batch", ...options, file], { stdio: ["ignore", output, "pipe"] });
    const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
    if (toFile) closeSync(output);
    if (run.status !== 0) throw new Error(`${this.program} failed: ${run.stderr}`);
    return elapsed;
  }
}
