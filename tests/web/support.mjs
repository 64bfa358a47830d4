// What the web tests share: where the built page and the native program
// are, running the native program, the puzzles both are given, the
// browsers, the accessibility checker, where screenshots go, and the pages
// of a printed PDF.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { after as nodeAfter, test as nodeTest } from "node:test";
import { fileURLToPath } from "node:url";
import { inflateSync } from "node:zlib";
import puppeteer from "puppeteer-core";

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run these tests through ctest (the web preset)`);
  return value;
}
export const pageDir = required("SUMGRID_PAGE_DIR");
export const program = required("SUMGRID_PROGRAM");

// Where the tests leave their screenshots, made if missing.
export const screenshots = process.env.SUMGRID_SCREENSHOTS ?? join(pageDir, "..", "screenshots");
mkdirSync(screenshots, { recursive: true });

// axe-core's script, for a page to run: `window.eval(axeSource)`.
export const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// Starts Debian's Chromium ("chromium") or Firefox ESR ("firefox"),
// headless. Chromium emulates colour schemes tab by tab; Firefox cannot for
// puppeteer, so a `scheme` ("light" or "dark") given for it is set at
// launch, for every tab of that browser.
export function launchBrowser(name, scheme) {
  if (name === "firefox") {
    return puppeteer.launch({
      browser: "firefox",
      executablePath: process.env.SUMGRID_FIREFOX ?? "/usr/bin/firefox-esr",
      headless: true,
      ...(scheme && {
        extraPrefsFirefox: { "layout.css.prefers-color-scheme.content-override": scheme === "dark" ? 0 : 1 },
      }),
    });
  }
  return puppeteer.launch({
    executablePath: process.env.SUMGRID_CHROMIUM ?? "/usr/bin/chromium",
    args: ["--no-sandbox"],
    headless: true,
  });
}
export const sourceDir = join(dirname(fileURLToPath(import.meta.url)), "..", "..");

// The native program's standard output, standard error and exit status.
export function native(args, input = "") {
  const run = spawnSync(program, args, { input, encoding: "utf8", maxBuffer: 1 << 28 });
  // A program that refuses its command line ends without reading its input,
  // which may then meet a closed pipe: its status and output still stand.
  if (run.error && !(run.error.code === "EPIPE" && run.status !== null)) throw run.error;
  return { stdout: run.stdout, stderr: run.stderr, status: run.status };
}
export function nativeOutput(args, input = "") {
  return execFileSync(program, args, { input, encoding: "utf8", maxBuffer: 1 << 28 });
}

// The puzzle lines of a file, without comments and notes.
export function puzzleLines(path) {
  return readFileSync(join(sourceDir, path), "utf8").split("\n")
    .map((line) => line.replace(/#.*/, "").trim().replace(/\s+/g, " "))
    .filter((line) => line !== "");
}

// A puzzle file written over several lines, as one line.
export function puzzleFile(path) {
  return puzzleLines(path).join(" ");
}

export const worked = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9";

// Lines a batch refuses, one of each kind of error a line can have: too few
// numbers, a 27th, a word, a word among the cells, one out of range, and
// text glued to the last number.
export const badLines = [
  "1 2 3",
  `${worked} 7`,
  `${worked} x`,
  "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 five 0 0 9",
  "4294967296 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9",
  `${worked}e`,
];

// A PDF's page count: its page objects, found in its text and in its
// compressed streams (Firefox keeps its objects in those).
export function pdfPages(pdf) {
  const text = pdf.toString("latin1");
  const parts = [text];
  for (const m of text.matchAll(/stream\r?\n/g)) {
    const start = m.index + m[0].length;
    try {
      parts.push(inflateSync(pdf.subarray(start, text.indexOf("endstream", start))).toString("latin1"));
    } catch {
      // Not a deflated stream (an image, say): no objects in it.
    }
  }
  return parts.join("\n").match(/\/Type\s*\/Page(?![a-z])/g)?.length ?? 0;
}

// A browser suite runs as several ctest entries, one for each browser and
// each of its parts (tests/web/CMakeLists.txt reads the parts from the
// suite's `part("NAME");` lines), so that no entry holds more than a few
// minutes of tests. SUMGRID_BROWSER ("chromium" or "firefox") and
// SUMGRID_PART choose what a run holds; without them a file runs whole.
const chosenBrowser = process.env.SUMGRID_BROWSER;
const chosenPart = process.env.SUMGRID_PART;
if (chosenBrowser !== undefined && !["chromium", "firefox"].includes(chosenBrowser)) {
  throw new Error(`SUMGRID_BROWSER is "${chosenBrowser}", not "chromium" or "firefox"`);
}
// The browsers of `kinds` (each with its `name`) that this run holds.
export const chosenBrowsers = (kinds) => kinds.filter((kind) => chosenBrowser === undefined || kind.name === chosenBrowser);
// Whether this run holds `name`, the one browser a suite opens.
export const browserChosen = (name) => chosenBrowser === undefined || chosenBrowser === name;

// part("NAME") puts the tests declared after it, up to the next part line,
// in part NAME; `test` declares a test of the current part when the run
// holds that part, and a test before any part line is an error.
let currentPart;
const parts = new Set();
export function part(name) {
  currentPart = name;
  parts.add(name);
}
export function test(name, ...rest) {
  if (currentPart === undefined) throw new Error(`test "${name}" comes before the suite's first part("NAME") line`);
  if (chosenPart === undefined || chosenPart === currentPart) return nodeTest(name, ...rest);
  return undefined;
}
// A part asked for that the suite does not have would pass with no tests.
nodeAfter(() => {
  if (chosenPart !== undefined && !parts.has(chosenPart)) {
    throw new Error(`SUMGRID_PART is "${chosenPart}", which this suite has no part("${chosenPart}") line for`);
  }
});

// Waits until the long call a press began (All's listing, Print's sheet),
// which the page works out off its main thread, is done: the page marks
// one under way on its root (data-working).
export const settled = (page) => page.waitForFunction(() => document.documentElement.dataset.working === undefined);

// A tab of `browser` in a browser context of its own (so that no test finds
// the progress another stored) on `url`, once the page says it is ready.
// `setup` runs in the page before its own script, at every load; `scheme`
// ("light" or "dark") is emulated as the system's colour scheme. The page's
// errors gather in page.problems; page.done() checks there were none and
// closes the context.
export async function openPage(browser, url, { viewport, scheme, timezone, setup } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.problems = [];
  page.on("pageerror", (error) => page.problems.push(error.message));
  if (viewport) await page.setViewport(viewport);
  if (scheme) await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
  if (timezone) await page.emulateTimezone(timezone);
  if (setup) await page.evaluateOnNewDocument(setup);
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === "yes");
  page.done = async () => {
    assert.deepEqual(page.problems, []);
    await context.close();
  };
  return page;
}
