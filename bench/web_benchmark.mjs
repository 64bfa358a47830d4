// The WebAssembly build beside the native program, and how soon the page
// can be typed into. Build both first (cmake --workflow --preset web builds
// the page and, as its first test, build/web/native/sumgrid), then:
//
//   node bench/web_benchmark.mjs [PAGE_DIR] [NATIVE_PROGRAM]
//
// Solving and counting run over the well-posed set of batch_benchmark: the
// 2000 puzzles the generator makes from seed 20261213. The module answers
// one line a call (solve(line), count(line)); the program answers a batch
// file of the set repeated 50 times, so that its start-up is a small part.
// Both are checked to agree before anything is timed. The page's start is
// the time from navigation to the moment its WebAssembly has started and the
// grid takes keys, in headless Chromium, the median of 15 openings.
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

// Seconds per puzzle of `run` over the set, the best of five rounds of at
// least half a second each.
function perPuzzle(run) {
  let best = Infinity;
  for (let round = 0; round < 5; ++round) {
    let puzzles = 0;
    const start = process.hrtime.bigint();
    let elapsed = 0;
    do {
      for (const line of set) run(line);
      puzzles += set.length;
      elapsed = Number(process.hrtime.bigint() - start) / 1e9;
    } while (elapsed < 0.5);
    best = Math.min(best, elapsed / puzzles);
  }
  return best;
}
// Seconds per puzzle of the native batch over the repeated set, best of five.
function nativePerPuzzle(options) {
  let best = Infinity;
  for (let round = 0; round < 5; ++round) {
    const start = process.hrtime.bigint();
    const run = spawnSync(program, ["--batch", ...options, book], { maxBuffer: 1 << 30 });
    const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
    if (run.status !== 0) throw new Error(`${program} failed: ${run.stderr}`);
    best = Math.min(best, elapsed / (set.length * copies));
  }
  return best;
}

const rows = [];
for (const [name, run, options] of [["solve", sumgrid.solve, []], ["count", sumgrid.count, ["--count"]]]) {
  const expected = execFileSync(program, ["--batch", ...options], { input: set.join("\n") + "\n" })
    .toString().split("\n").slice(0, -1);
  set.forEach((line, k) => {
    if (run(line) !== expected[k]) throw new Error(`${name} disagrees with the program on line ${k + 1}`);
  });
  const web = perPuzzle(run);
  const native = nativePerPuzzle(options);
  rows.push(`| ${name} | ${(native * 1e6).toFixed(2)} µs | ${(web * 1e6).toFixed(2)} µs | ${(web / native).toFixed(2)} |`);
}
rmSync(folder, { recursive: true });

console.log(`Node ${process.version}, well-posed set (2000 puzzles, seed 20261213)\n`);
console.log("| per puzzle | native `sumgrid --batch` | sumgrid.mjs, one line a call | ratio |");
console.log("|---|---:|---:|---:|");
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
