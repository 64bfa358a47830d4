// The page itself, opened from its file in headless Chromium. Build the
// page first (cmake --workflow --preset web, which also builds
// build/web/native/sumgrid) and install the web tests' packages
// (npm ci --prefix tests/web), then:
//
//   node bench/page_benchmark.mjs [PAGE_DIR] [NATIVE_PROGRAM]
//
// - Ready to type into: the time from navigation to the moment the page's
//   WebAssembly has started and the grid takes keys, over 15 openings.
// - Solving in the page: its own copy of the module (sumgridApi over
//   createSumgridWasm, what its Solve button calls) answering the well-posed
//   set one line a call, as web_benchmark.mjs times the module under Node,
//   against the native program's batch over the same set, written to a file.
//   Chromium runs in several processes, so this does not run on one
//   processor as web_benchmark.mjs does, and its ratio moves more from run
//   to run; the page's rounds take turns with the program's runs, eleven of
//   each, and the medians are given.
import { spawnSync } from "node:child_process";
import { closeSync, mkdtempSync, openSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const pageDir = resolve(process.argv[2] ?? "build/web/page");
const program = resolve(process.argv[3] ?? "build/web/native/sumgrid");
const require = createRequire(pathToFileURL(resolve("tests/web/package.json")).href);
const puppeteer = (await import(pathToFileURL(require.resolve("puppeteer-core")).href)).default;
const pageUrl = pathToFileURL(join(pageDir, "index.html")).href;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[(sorted.length - 1) / 2];
}

const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
const ready = [];
for (let k = 0; k < 15; ++k) {
  const page = await browser.newPage();
  await page.goto(pageUrl);
  await page.waitForFunction(() => document.documentElement.dataset.ready === "yes");
  ready.push(await page.evaluate(() => window.sumgridReadyAt));
  await page.close();
}

const set = spawnSync(program, ["--generate", "2000", "--seed", "20261213"], { encoding: "utf8" })
  .stdout.trim().split("\n").slice(1);
const copies = 50;
const folder = mkdtempSync(join(tmpdir(), "sumgrid-bench-"));
const book = join(folder, "well-posed.txt");
const empty = join(folder, "empty.txt");
const answers = join(folder, "answers.txt");
writeFileSync(book, (set.join("\n") + "\n").repeat(copies));
writeFileSync(empty, "");
// Seconds for one run of the program over `file`, its output written to a file.
function nativeRun(file) {
  const output = openSync(answers, "w");
  const start = process.hrtime.bigint();
  const run = spawnSync(program, ["--batch", file], { stdio: ["ignore", output, "pipe"] });
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  closeSync(output);
  if (run.status !== 0) throw new Error(`${program} failed: ${run.stderr}`);
  return elapsed;
}

const page = await browser.newPage();
await page.goto(pageUrl);
await page.waitForFunction(() => document.documentElement.dataset.ready === "yes");
await page.evaluate(async (lines) => {
  window.benchApi = sumgridApi(await createSumgridWasm());
  window.benchSet = lines;
}, set);
const expected = spawnSync(program, ["--batch"], { input: set.join("\n") + "\n", encoding: "utf8" })
  .stdout.split("\n").slice(0, -1);
const got = await page.evaluate(() => window.benchSet.map((line) => window.benchApi.solve(line)));
got.forEach((answer, k) => {
  if (answer !== expected[k]) throw new Error(`the page disagrees with the program on line ${k + 1}`);
});
// One round: every line of the set `copies` times; seconds per puzzle.
const round = () => page.evaluate((times) => {
  const start = performance.now();
  for (let copy = 0; copy < times; ++copy) {
    for (const line of window.benchSet) window.benchApi.solve(line);
  }
  return (performance.now() - start) / 1e3 / (times * window.benchSet.length);
}, copies);
for (let k = 0; k < 3; ++k) await round();  // Chromium compiles the hot functions again once hot
const start = median(Array.from({ length: 11 }, () => nativeRun(empty)));
const native = [];
const web = [];
for (let turn = 0; turn < 11; ++turn) {
  native.push((nativeRun(book) - start) / (copies * set.length));
  web.push(await round());
}
await browser.close();
rmSync(folder, { recursive: true });

const ratios = web.map((time, k) => time / native[k]);
ready.sort((a, b) => a - b);
console.log(`Page ready to type into, headless Chromium, from navigation: median ${ready[7].toFixed(0)} ms ` +
            `(fastest ${ready[0].toFixed(0)} ms, slowest ${ready[14].toFixed(0)} ms, 15 openings)`);
console.log(`Solving in the page, one line a call: median ${(median(web) * 1e6).toFixed(2)} µs a puzzle ` +
            `against ${(median(native) * 1e6).toFixed(2)} µs for native \`sumgrid --batch\` to a file; ` +
            `ratio ${median(ratios).toFixed(2)} (turns ${Math.min(...ratios).toFixed(2)}–${Math.max(...ratios).toFixed(2)})`);
