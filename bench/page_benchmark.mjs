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
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

import { median, NativeBatch, nativeAnswers, wellPosedSet } from "./native_batch.mjs";

const pageDir = resolve(process.argv[2] ?? "build/web/page");
const program = resolve(process.argv[3] ?? "build/web/native/sumgrid");
const require = createRequire(pathToFileURL(resolve("tests/web/package.json")).href);
const puppeteer = (await import(pathToFileURL(require.resolve("puppeteer-core")).href)).default;
const pageUrl = pathToFileURL(join(pageDir, "index.html")).href;

const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
const ready = [];
for (let k = 0; k < 15; ++k) {
  const page = await browser.newPage();
  await page.goto(pageUrl);
  await page.waitForFunction(() => document.documentElement.dataset.ready === "yes");
  ready.push(await page.evaluate(() => window.sumgridReadyAt));
  await page.close();
}

const set = wellPosedSet(program);
const copies = 50;
const native = new NativeBatch(program, set, copies);

const page = await browser.newPage();
await page.goto(pageUrl);
await page.waitForFunction(() => document.documentElement.dataset.ready === "yes");
await page.evaluate(async (lines) => {
  window.benchApi = sumgridApi(await createSumgridWasm());
  window.benchSet = lines;
}, set);
const expected = nativeAnswers(program, set);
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
const nativeTimes = [];
const web = [];
for (let turn = 0; turn < 11; ++turn) {
  nativeTimes.push(native.perPuzzle([], true));
  web.push(await round());
}
await browser.close();
native.remove();

const ratios = web.map((time, k) => time / nativeTimes[k]);
ready.sort((a, b) => a - b);
console.log(`Page ready to type into, headless Chromium, from navigation: median ${ready[7].toFixed(0)} ms ` +
            `(fastest ${ready[0].toFixed(0)} ms, slowest ${ready[14].toFixed(0)} ms, 15 openings)`);
console.log(`Solving in the page, one line a call: median ${(median(web) * 1e6).toFixed(2)} µs a puzzle ` +
            `against ${(median(nativeTimes) * 1e6).toFixed(2)} µs for native \`sumgrid --batch\` to a file; ` +
            `ratio ${median(ratios).toFixed(2)} (turns ${Math.min(...ratios).toFixed(2)}–${Math.max(...ratios).toFixed(2)})`);
