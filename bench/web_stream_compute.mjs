// The WebAssembly's own part of batchStream("solve"): the module's
// batchLines() over a file's blocks of whole lines (about a MiB each, as the
// stream cuts them), already in memory, with no reads, writes or streams.
// What the whole job (web_stream_benchmark.mjs) takes beyond this is Node's
// start, the module's import and the streams' plumbing.
//
//   taskset -c N node bench/web_stream_compute.mjs [PACKAGE_DIR] INPUT [RUNS]
//
// Prints the fastest and the median of RUNS (7) runs over the whole INPUT,
// in milliseconds, each run in the same process after the first has warmed
// the WebAssembly's compiled code.
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const [packageDir = "build/web/package", input, runs = "7"] = process.argv.slice(2);
const { batchLines } = await import(pathToFileURL(join(resolve(packageDir), "sumgrid.mjs")).href);
const bytes = readFileSync(input);
const blocks = [];
for (let at = 0; at < bytes.length;) {
  let end = Math.min(bytes.length, at + (1 << 20));
  if (end < bytes.length) end = bytes.lastIndexOf(10, end) + 1;
  blocks.push(bytes.subarray(at, end));
  at = end;
}
const times = [];
for (let run = 0; run < Number(runs); ++run) {
  const start = performance.now();
  let line = 1;
  for (const block of blocks) line += batchLines(block, "solve", line).lines;
  times.push(performance.now() - start);
}
times.sort((a, b) => a - b);
console.log(`fastest ${times[0].toFixed(0)} ms, median ${times[times.length >> 1].toFixed(0)} ms`);
