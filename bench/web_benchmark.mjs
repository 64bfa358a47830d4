// The WebAssembly build beside the native program, and how soon the page
// can be typed into. Build both first (cmake --workflow --preset web builds
// the page and, as its first test, build/web/native/sumgrid), then:
//
//   node bench/web_benchmark.mjs [PAGE_DIR] [NATIVE_PROGRAM]
//
// Solving and counting run over the well-posed set of batch_benchmark: the
// 2000 puzzles the generator makes from seed 20261213. The module answers
// one line a call (solve(line), count(line)), as the page does; the program
// answers a batch file of the set repeated 50 times, its output going to
// /dev/null, less the time of the same run over an empty file (starting the
// process is no puzzle's time). Both are checked to agree before anything is
// timed. The machine this runs on is shared and its speed drifts by half
// within seconds, so the two are timed in pairs, one right after the other,
// eleven times; the table gives the medians of the times and of the pairs'
// ratios. The page's start is the time from navigation to the moment its
// WebAssembly has started and the grid takes keys, in headless Chromium, the
// median of 15 openings.
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const pageDir = resolve(process.argv[2] ?? "build/web/page");
const program = resolve(process.argv[3] ?? "build/web/native/sumgrid");
const sumgrid = await import(pathToFileURL(join(pageDir, "sumgrid.mjs")).href);

const set = sumgrid.generate(2000, 20261213).split("\n").slice(1);
const copies = 50;
const folder = mkdtempSync(join(tmpdir(), "sumgrid-bench-"));
const book = join(folder, "well-posed.txt");
writeFileSync(book, (set.join("\n") + "\n").repeat(copies));

const empty = join(folder, "empty.txt");
writeFileSync(empty, "");

// Seconds for one run of the program over `file`, output discarded.
function nativeRun(file, options) {
  const start = process.hrtime.bigint();
  const run = spawnSync(program, ["--batch", ...options, file], { stdio: ["ignore", "ignore", "pipe"] });
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  if (run.status !== 0) throw new Error(`${program} failed: ${run.stderr}`);
  return elapsed;
}
// Seconds per puzzle of the module's `run`, one line a call, over as many
// puzzles as the program's batch holds.
function webRound(run) {
  const start = process.hrtime.bigint();
  for (let copy = 0; copy < copies; ++copy) {
    for (const line of set) run(line);
  }
  return Number(process.hrtime.bigint() - start) / 1e9 / (set.length * copies);
}
function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[(sorted.length - 1) / 2];
}

const rows = [];
for (const [name, run, options] of [["solve", sumgrid.solve, []], ["count", sumgrid.count, ["--count"]]]) {
  const expected = execFileSync(program, ["--batch", ...options], { input: set.join("\n") + "\n" })
    .toString().split("\n").slice(0, -1);
  set.forEach((line, k) => {
    if (run(line) !== expected[k]) throw new Error(`${name} disagrees with the program on line ${k + 1}`);
  });
  webRound(run);  // V8 compiles the WebAssembly's hot functions again once they are hot
  const start = median(Array.from({ length: 11 }, () => nativeRun(empty, options)));
  const native = [];
  const web = [];
  for (let pair = 0; pair < 11; ++pair) {
    native.push((nativeRun(book, options) - start) / (set.length * copies));
    web.push(webRound(run));
  }
  const ratios = web.map((time, k) => time / native[k]);
  rows.push(`| ${name} | ${(median(native) * 1e6).toFixed(2)} µs | ${(median(web) * 1e6).toFixed(2)} µs | ` +
            `${median(ratios).toFixed(2)} | ${Math.min(...ratios).toFixed(2)}–${Math.max(...ratios).toFixed(2)} |`);
}
rmSync(folder, { recursive: true });

console.log(`Node ${process.version}, well-posed set (2000 puzzles, seed 20261213)\n`);
console.log("| per puzzle | native `sumgrid --batch` | sumgrid.mjs, one line a call | ratio | ratio, fastest–slowest pair |");
console.log("|---|---:|---:|---:|---:|");
for (const row of rows) console.log(row);

// The page's start, if the web tests' packages are installed.
let puppeteer = null;
try {
  const require = createRequire(pathToFileURL(resolve("tests/web/package.json")).href);
  puppeteer = (await import(pathToFileURL(require.resolve("puppeteer-core")).href)).default;
} catch {
  console.log("\n(page start not measured: run `npm ci --prefix tests/web` first)");
}
if (puppeteer) {
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
  const times = [];
  for (let k = 0; k < 15; ++k) {
    const page = await browser.newPage();
    await page.goto(pathToFileURL(join(pageDir, "index.html")).href);
    await page.waitForFunction(() => document.documentElement.dataset.ready === "yes");
    times.push(await page.evaluate(() => window.sumgridReadyAt));
    await page.close();
  }
  await browser.close();
  times.sort((a, b) => a - b);
  console.log(`\nPage ready to type into, headless Chromium, from navigation: median ${times[7].toFixed(0)} ms ` +
              `(fastest ${times[0].toFixed(0)} ms, slowest ${times[14].toFixed(0)} ms, 15 openings)`);
}
