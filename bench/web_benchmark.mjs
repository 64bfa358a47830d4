// The WebAssembly build beside the native program. Build both first
// (cmake --workflow --preset web builds the page and, as its first test,
// build/web/native/sumgrid), then, both on one processor:
//
//   taskset -c 0 node bench/web_benchmark.mjs [PAGE_DIR] [NATIVE_PROGRAM]
//
// Solving and counting run over the well-posed set of batch_benchmark: the
// 2000 puzzles the generator makes from seed 20261213. The module answers
// one line a call (solve(line), count(line)), as the page does, each answer
// a string, and the whole file in one call (batch(text, "solve"),
// batch(text, "count")), one string for all. The program answers a batch
// file of the set repeated 50 times,
// less the time of the same run over an empty file (starting the process is
// no puzzle's time), with its output written to a file, as
// `sumgrid --batch book > answers` does; the same run with its output
// discarded is given beside it. All are checked to agree before anything is
// timed.
//
// The machine this runs on is shared: its speed drifts by half within
// seconds, and its two processors are not always alike. So everything runs
// on one processor (taskset), and the runs are timed in turns, one of each
// right after the other, eleven times; the table gives the medians of the
// times and of each turn's ratios of the module to the program writing a
// file.
//
// Beside batch() it times the WebAssembly's own part of it: the bridge's
// batch (sumgrid_run) called on the same text already in the memory of a second
// instance, with no answer made into a string. What batch() takes beyond
// that is copying the text in (a few hundredths of a microsecond a puzzle)
// and making the one answer string, a large new object in memory the
// process has not used before, whose cost is mostly the machine's for
// supplying fresh pages.
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

import { bridgeBatch, median, NativeBatch, nativeAnswers, wellPosedSet } from "./native_batch.mjs";

const pageDir = resolve(process.argv[2] ?? "build/web/page");
const program = resolve(process.argv[3] ?? "build/web/native/sumgrid");
const sumgrid = await import(pathToFileURL(join(pageDir, "sumgrid.mjs")).href);

const set = wellPosedSet(program);
const copies = 50;
const native = new NativeBatch(program, set, copies);

// Seconds per puzzle of the module's `run`, one line a call, over as many
// puzzles as the program's batch holds.
function webRound(run) {
  const start = process.hrtime.bigint();
  for (let copy = 0; copy < copies; ++copy) {
    for (const line of set) run(line);
  }
  return Number(process.hrtime.bigint() - start) / 1e9 / native.puzzles;
}
// Seconds per puzzle of the module's batch(), the program's whole batch file
// in one call.
const book = readFileSync(native.book, "utf8");
function batchRound(mode) {
  const start = process.hrtime.bigint();
  sumgrid.batch(book, mode);
  return Number(process.hrtime.bigint() - start) / 1e9 / native.puzzles;
}
// The WebAssembly's own part of batchRound().
const bridge = await bridgeBatch(pageDir, book);
function callRound(mode) {
  const start = process.hrtime.bigint();
  bridge(mode);
  return Number(process.hrtime.bigint() - start) / 1e9 / native.puzzles;
}
const micro = (seconds) => `${(seconds * 1e6).toFixed(2)} µs`;
const ratio = (values) => `${median(values).toFixed(2)} (${Math.min(...values).toFixed(2)}–${Math.max(...values).toFixed(2)})`;

const rows = [];
for (const [name, run, options] of [["solve", sumgrid.solve, []], ["count", sumgrid.count, ["--count"]]]) {
  const expected = nativeAnswers(program, set, options);
  // The values as the program's batch line: a solve's completion is the
  // last 16 numbers of the line ("none": null), a count the number.
  const batchLine = name === "solve"
    ? (line, value) => (value === null ? "none" : `${line.trim().split(/\s+/).slice(0, 10).join(" ")} ${value.cells.join(" ")}`)
    : (line, value) => String(value);
  set.forEach((line, k) => {
    if (batchLine(line, run(line)) !== expected[k]) throw new Error(`${name} disagrees with the program on line ${k + 1}`);
  });
  if (sumgrid.batch(book, name) !== Array(copies).fill(expected.join("\n")).join("\n")) {
    throw new Error(`batch(text, "${name}") disagrees with the program`);
  }
  webRound(run);  // V8 compiles the WebAssembly's hot functions again once they are hot
  batchRound(name);
  callRound(name);
  const toFile = [];
  const discarded = [];
  const web = [];
  const batched = [];
  const called = [];
  for (let turn = 0; turn < 11; ++turn) {
    toFile.push(native.perPuzzle(options, true));
    web.push(webRound(run));
    batched.push(batchRound(name));
    called.push(callRound(name));
    discarded.push(native.perPuzzle(options, false));
  }
  const lineRatios = web.map((time, k) => time / toFile[k]);
  const batchRatios = batched.map((time, k) => time / toFile[k]);
  const callRatios = called.map((time, k) => time / toFile[k]);
  rows.push(`| ${name} | ${micro(median(toFile))} | ${micro(median(discarded))} | ${micro(median(web))} | ` +
            `${micro(median(batched))} | ${micro(median(called))} | ${ratio(lineRatios)} | ` +
            `${ratio(batchRatios)} | ${ratio(callRatios)} |`);
}
native.remove();

console.log(`Node ${process.version}, well-posed set (2000 puzzles, seed 20261213), one processor\n`);
console.log("| per puzzle | native `sumgrid --batch`, to a file | native, output discarded | " +
            "sumgrid.mjs, one line a call | sumgrid.mjs, batch() of the file | batch()'s WebAssembly call alone | " +
            "ratio, one line a call / to a file (turns) | ratio, batch() / to a file (turns) | " +
            "ratio, WebAssembly call / to a file (turns) |");
console.log("|---|---:|---:|---:|---:|---:|---:|---:|---:|");
for (const row of rows) console.log(row);
