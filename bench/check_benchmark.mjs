// The setter's check in the page itself, opened from its file in headless
// Chromium: what each keystroke waits for, and Suggest a given. Build the
// page first (cmake --workflow --preset web, which also builds
// build/web/native/sumgrid) and install the web tests' packages
// (npm ci --prefix tests/web), then:
//
//   node bench/check_benchmark.mjs [PAGE_DIR] [NATIVE_PROGRAM]
//
// - A keystroke: the calls the Puzzle check makes for the puzzle as typed
//   (count, and for one completion grade and spare), over 40 generated
//   puzzles of each level and each of them with one given taken away, as a
//   setter removing givens meets them; the median, 99th percentile and the
//   slowest, that one then timed again 21 times.
// - Suggest a given, on the open grid and on one given, 21 times each.
// Times are the page's own calls (sumgridApi over createSumgridWasm, the
// values the page reads), not the drawing that follows them.
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const pageDir = resolve(process.argv[2] ?? "build/web/page");
const program = resolve(process.argv[3] ?? "build/web/native/sumgrid");
const require = createRequire(pathToFileURL(resolve("tests/web/package.json")).href);
const puppeteer = (await import(pathToFileURL(require.resolve("puppeteer-core")).href)).default;

const puzzles = [];
for (const level of ["easy", "medium", "hard", "expert"]) {
  const made = execFileSync(program, ["--generate", "40", "--seed", "5", "--difficulty", level], { encoding: "utf8" });
  for (const line of made.trim().split("\n").slice(1)) {
    const numbers = line.split(" ");
    puzzles.push(line);
    numbers.forEach((n, i) => {
      if (i < 10 || n === "0") return;
      const fewer = numbers.slice();
      fewer[i] = "0";
      puzzles.push(fewer.join(" "));
    });
  }
}
const open = "16 19 20 20 24 20 18 17 21 19 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
const oneGiven = "16 19 20 20 24 20 18 17 21 19 8 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";

const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
const page = await browser.newPage();
await page.goto(pathToFileURL(join(pageDir, "index.html")).href);
await page.waitForFunction(() => document.documentElement.dataset.ready === "yes");
const result = await page.evaluate(async (puzzles, open, oneGiven) => {
  const api = sumgridApi(await createSumgridWasm());
  const check = (line) => {
    const start = performance.now();
    if (api.value("count", line).completions === 1) {
      api.value("grade", line);
      api.value("spare", line);
    }
    return performance.now() - start;
  };
  const times = (f, n) => Array.from({ length: n }, () => {
    const start = performance.now();
    f();
    return performance.now() - start;
  }).sort((a, b) => a - b);
  const each = puzzles.map((line) => ({ line, ms: check(line) })).sort((a, b) => a.ms - b.ms);
  const slowest = each.at(-1);
  return {
    n: each.length,
    median: each[each.length >> 1].ms,
    p99: each[Math.floor(each.length * 0.99)].ms,
    slowest,
    slowestAgain: times(() => check(slowest.line), 21)[10],
    openCount: times(() => api.value("count", open), 21)[10],
    suggestOpen: times(() => api.value("suggest", open), 21)[10],
    suggestOneGiven: times(() => api.value("suggest", oneGiven), 21)[10],
  };
}, puzzles, open, oneGiven);
await browser.close();

const ms = (x) => `${x.toFixed(2)} ms`;
console.log(`A keystroke's check over ${result.n} puzzles: median ${ms(result.median)}, ` +
            `99th percentile ${ms(result.p99)}, slowest ${ms(result.slowest.ms)} ` +
            `(${result.slowest.line}; timed again, median ${ms(result.slowestAgain)})`);
console.log(`The open grid's count: median ${ms(result.openCount)}`);
console.log(`Suggest a given: open grid median ${ms(result.suggestOpen)}, one given ${ms(result.suggestOneGiven)}`);
