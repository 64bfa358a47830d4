// The package's batchStream() from file to file under Node, whole job,
// against the native program doing the same job. Build both first
// (cmake --workflow --preset web builds the package and, as its first test,
// build/web/native/sumgrid), then:
//
//   node bench/web_stream_benchmark.mjs [PACKAGE_DIR] [NATIVE_PROGRAM] [PUZZLES] [TURNS]
//
// The input is PUZZLES (1,000,000) well-posed puzzles, as the generator
// makes them from seed 20261213 (a comment line, then one puzzle a line).
// Each turn runs, one right after the other, each as its own process timed
// from its start to its exit: `sumgrid --batch < in > out`, and
// web_stream_job.mjs with the module's batchStream("solve") and with
// sumgrid/worker's in 1 and 2 worker threads. Every job's output is checked
// to be the native program's, byte for byte. The table gives the median
// seconds of each and the median over the turns of each turn's ratio to
// the native job. The machine is shared and its speed drifts: the turns
// are what the ratios are for.
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync } from "node:fs";
import { spawnSync } from "node:child_process";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const packageDir = resolve(process.argv[2] ?? "build/web/package");
const program = resolve(process.argv[3] ?? "build/web/native/sumgrid");
const puzzles = Number(process.argv[4] ?? 1_000_000);
const turns = Number(process.argv[5] ?? 7);
const job = join(dirname(fileURLToPath(import.meta.url)), "web_stream_job.mjs");

const dir = mkdtempSync(join(tmpdir(), "sumgrid-stream-"));
const input = join(dir, "in.txt");
// Runs `command` with standard input and output from and to files, and
// gives its seconds, start to exit.
function timed(command, args, from, to) {
  const stdin = from === null ? "ignore" : openSync(from, "r");
  const stdout = openSync(to, "w");
  const start = process.hrtime.bigint();
  const run = spawnSync(command, args, { stdio: [stdin, stdout, "inherit"] });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (stdin !== "ignore") closeSync(stdin);
  closeSync(stdout);
  if (run.status !== 0) throw new Error(`${command} ${args.join(" ")} failed`);
  return seconds;
}
timed(program, ["--generate", String(puzzles), "--seed", "20261213"], null, input);

const jobs = [
  { name: "native `sumgrid --batch < in > out`", run: (out) => timed(program, ["--batch"], input, out) },
  { name: "batchStream(\"solve\"), main thread", args: [] },
  { name: "sumgrid/worker batchStream, 1 thread", args: ["1"] },
  { name: "sumgrid/worker batchStream, 2 threads", args: ["2"] },
];
for (const j of jobs) {
  j.run ??= (out) => timed(process.execPath, [job, packageDir, "solve", input, out, ...j.args], null, join(dir, "log"));
  j.times = [];
  j.ratios = [];
}
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
let expected = null;
for (let turn = 0; turn < turns; ++turn) {
  for (const [k, j] of jobs.entries()) {
    const out = join(dir, `out${k}.txt`);
    j.times.push(j.run(out));
    if (turn > 0) continue;
    const bytes = readFileSync(out);
    if (k === 0) expected = bytes;
    else if (!bytes.equals(expected)) throw new Error(`${j.name}: not the native program's bytes`);
  }
  for (const j of jobs) j.ratios.push(j.times[turn] / jobs[0].times[turn]);
}
rmSync(dir, { recursive: true, force: true });

console.log(`Node ${process.version}, ${puzzles} well-posed puzzles (seed 20261213), file to file, ${turns} turns`);
console.log("\n| whole job | median time | ratio to native (median of turns) | fastest–slowest turn's ratio |");
console.log("|---|---:|---:|---:|");
for (const j of jobs) {
  const r = [...j.ratios].sort((a, b) => a - b);
  console.log(`| ${j.name} | ${median(j.times).toFixed(2)} s | ${median(j.ratios).toFixed(2)} | ` +
              `${r[0].toFixed(2)}–${r[r.length - 1].toFixed(2)} |`);
}
console.log("\nAll outputs checked against the native program's, byte for byte.");
