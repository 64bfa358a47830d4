// Playing on one screen, in Debian's Chromium or Firefox ESR (the browser
// named by SUMGRID_BROWSER, Chromium when unset): at phone and desktop
// sizes the play view fits without scrolling, a puzzle is played through by
// taps alone, a tap on a cell brings up no keyboard while hardware keys
// still type, the focus goes to the first open cell of a puzzle opened, and
// a hint nudges, then tells, keeping the player's notes. Screenshots of
// each size, light and dark, go to the screenshots folder. What the page
// must show is asked of the native program.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { pathToFileURL } from "node:url";

import { axeSource, launchBrowser, nativeOutput, openPage, pageDir, screenshots } from "./support.mjs";

const pageUrl = pathToFileURL(join(pageDir, "index.html")).href;
const browserName = process.env.SUMGRID_BROWSER === "firefox" ? "firefox" : "chromium";
const sizes = [
  { name: "phone", width: 390, height: 844, touch: true },
  { name: "small phone", width: 360, height: 740, touch: true },
  { name: "desktop", width: 1280, height: 720, touch: false },
];
const viewportOf = (size) => ({
  width: size.width, height: size.height, hasTouch: size.touch,
  // Firefox has no mobile emulation for puppeteer; the size is what counts.
  isMobile: size.touch && browserName === "chromium", deviceScaleFactor: size.touch ? 2 : 1,
});

const hashOf = (line) => "#" + line.split(" ").map((n, i) => (i >= 10 && n === "0" ? "" : n)).join(",");
const cellName = (i) => `row ${Math.floor((i - 10) / 4) + 1}, column ${((i - 10) % 4) + 1}`;
const cellSelector = (i) => `#board input[aria-label="${cellName(i)}"]`;
// A puzzle of the program's: its line, its completion and its open cells.
function puzzle(level, seed) {
  const line = nativeOutput(["--generate", "1", "--seed", String(seed), "--difficulty", level]).trim().split("\n")[1];
  const numbers = line.split(" ");
  const answer = nativeOutput(["--batch"], line + "\n").trim().split(" ");
  return { line, numbers, answer, open: numbers.map((n, i) => i).filter((i) => i >= 10 && numbers[i] === "0") };
}
const statusText = (page) => page.$eval("#status", (e) => e.textContent);
const focused = (page) => page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? null);
const noteWords = (page, i) => page.$eval(`#notes-${i + 1}`, (e) => e.textContent);
const valueOf = (page, i) => page.$eval(cellSelector(i), (e) => e.value);
const hinted = (page) => page.$$eval("#board .hinted input", (inputs) => inputs.map((e) => e.getAttribute("aria-label")).sort());
// Each element of `selectors` whose box is not wholly inside the viewport,
// with its box; [] when every one is seen without scrolling.
const offScreen = (page, selectors) => page.evaluate((selectors) => selectors.flatMap((s) =>
  [...document.querySelectorAll(s)].flatMap((e) => {
    const r = e.getBoundingClientRect();
    const inside = r.width > 0 && r.height > 0 && r.top >= 0 && r.left >= 0 &&
      r.bottom <= window.innerHeight && r.right <= window.innerWidth;
    return inside ? [] : [`${s} ${e.getAttribute("aria-label") ?? e.textContent}: ${Math.round(r.left)},${Math.round(r.top)}` +
      ` to ${Math.round(r.right)},${Math.round(r.bottom)}`];
  })), selectors);
const playView = ["#board input", "#digit-pad button", "#notes", "#fill-notes", "#undo", "#redo", "#hint", "#check", "#clock", "#status"];

describe(browserName, () => {
  let browser;
  before(async () => { browser = await launchBrowser(browserName); });
  after(async () => browser?.close());

  async function open(hash, size = sizes[0], { scheme } = {}) {
    return openPage(browser, pageUrl + hash,
                    { viewport: viewportOf(size), scheme: browserName === "chromium" ? scheme : undefined });
  }
  // A tap where there is touch, else a click.
  const press = (page, size, selector) => (size.touch ? page.tap(selector) : page.click(selector));

  for (const size of sizes) {
    test(`at ${size.width}x${size.height} the play view is on one screen and a puzzle is played through by ${size.touch ? "taps" : "clicks"} alone`, async () => {
      const p = puzzle("medium", 13);
      const page = await open(hashOf(p.line), size);
      assert.deepEqual(await offScreen(page, playView), []);
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), "no sideways scrolling");
      // Clear, which empties the puzzle, is nowhere near Check.
      const apart = await page.evaluate(() => {
        const [check, clear] = ["check", "clear"].map((id) => document.getElementById(id));
        const a = check.getBoundingClientRect(), b = clear.getBoundingClientRect();
        return check.parentElement !== clear.parentElement && Math.abs(a.top - b.top) > 2 * a.height;
      });
      assert.ok(apart, "Clear is not beside Check");
      for (const [n, i] of p.open.entries()) {
        await press(page, size, cellSelector(i));
        // The focus is in the cell tapped, which asks for no keyboard.
        assert.deepEqual(await page.evaluate(() => [document.activeElement.getAttribute("aria-label"), document.activeElement.inputMode]),
          [cellName(i), "none"]);
        await press(page, size, `#digit-pad button[data-digit="${p.answer[i]}"]`);
        if (n === 1) await page.screenshot({ path: join(screenshots, `one-screen-${browserName}-${size.width}.png`) });
      }
      assert.match(await statusText(page), /^Solved in \d+:\d\d\. Every line meets its target\.$/);
      // The word of the solve is where the player looks, and nothing scrolled.
      assert.deepEqual(await offScreen(page, ["#status", "#board input"]), []);
      assert.equal(await page.evaluate(() => window.scrollY), 0);
      await page.done();
    });
  }

  test("a tap brings up no keyboard, while a hardware keyboard types values, Shift+digit notes and Undo; a cell is heard with its notes", async () => {
    const p = puzzle("medium", 13);
    const page = await open(hashOf(p.line));
    const [a, b] = p.open;
    await page.tap(cellSelector(b));
    const modes = await page.$$eval("#board input", (inputs) => [...new Set(inputs.map((e) => e.inputMode))]);
    assert.deepEqual(modes, ["none"], "no field of the board asks for a keyboard in play");
    await page.keyboard.press("7");
    assert.equal(await valueOf(page, b), "7");
    await page.tap(cellSelector(a));
    await page.keyboard.down("Shift");
    await page.keyboard.press("Digit3");
    await page.keyboard.press("Digit5");
    await page.keyboard.up("Shift");
    assert.equal(await valueOf(page, a), "");
    assert.equal(await noteWords(page, a), "notes: 3 5");
    // The cell's name and its notes are what a screen reader hears of it.
    const heard = await page.$eval(cellSelector(a), (e) =>
      [e.getAttribute("aria-label"), document.getElementById(e.getAttribute("aria-describedby"))?.textContent]);
    assert.deepEqual(heard, [cellName(a), "notes: 3 5"]);
    await page.keyboard.down("Control");
    await page.keyboard.press("z");
    await page.keyboard.up("Control");
    assert.equal(await noteWords(page, a), "notes: 3");
    await page.done();
  });

  test("the focus goes to the first open cell after a link, New, Today's puzzle and Restart", async () => {
    const first = (p) => cellName(p.open[0]);
    const p = puzzle("medium", 13);
    const page = await open(hashOf(p.line), sizes[2]);
    assert.equal(await focused(page), first(p), "a link");
    await page.click("#restart");
    assert.equal(await focused(page), first(p), "Restart");
    await page.select("#difficulty", "hard");
    await page.$eval("#seed", (e) => { e.value = "5"; });
    await page.click("#new");
    assert.equal(await focused(page), first(puzzle("hard", 5)), "New");
    await page.click("#today");
    await page.waitForFunction(() => /^Today's puzzle/.test(document.getElementById("status").textContent));
    const today = await page.$$eval("#board .cell input", (inputs) => inputs.find((e) => e.value === "")?.getAttribute("aria-label"));
    assert.equal(await focused(page), today, "Today's puzzle");
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    await page.done();
  });

  test("a hint says where to look, then the rule, then places the value, the player's notes kept; the solve counts it", async () => {
    // Expert seed 12: its hint ends placing 6 in row 1, column 1 by one trial.
    const p = puzzle("expert", 12);
    const said = nativeOutput(["--hint"], p.line).trim();
    const [, row, column, value] = [...said.matchAll(/, so row (\d), column (\d) is (?:not \d: it is )?(\d) \(/g)].at(-1);
    const cell = 10 + (row - 1) * 4 + (column - 1);
    assert.equal(p.answer[cell], value);
    const page = await open(hashOf(p.line));
    // The player's notes in row 1, column 3, which the hint's chain narrows to
    // values among which they have none.
    const noted = 12;
    assert.ok(p.open.includes(noted) && noted !== cell);
    await page.tap(cellSelector(noted));
    await page.tap("#notes");
    for (const d of ["1", "2"]) await page.tap(`#digit-pad button[data-digit="${d}"]`);
    await page.tap("#notes");
    const before = await page.$$eval("#board .cell input", (inputs) => inputs.map((e) => e.value));

    await page.tap("#hint");
    assert.match(await statusText(page), new RegExp(`^Hint: look at row ${row}, column ${column}, and at `));
    assert.ok((await hinted(page)).includes(cellName(cell)), "the cell is framed");
    assert.equal((await hinted(page)).length, 2, "the cell and the one line its step uses");
    assert.ok((await statusText(page)).length < 120, "a line, not a paragraph");
    await page.tap("#hint");
    assert.match(await statusText(page), /^Hint: [A-Z][^.]+\. Hint again places the value; Explain walks through every step\.$/);
    const after2 = await page.$$eval("#board .cell input", (inputs) => inputs.map((e) => e.value));
    assert.deepEqual(after2, before, "no value yet");
    await page.tap("#hint");
    assert.equal(await statusText(page), `Hint: row ${row}, column ${column} is ${value}.`);
    assert.equal(await valueOf(page, cell), value);
    assert.equal(await noteWords(page, noted), "notes: 1 2", "the player's notes stay");
    assert.deepEqual(await offScreen(page, ["#status"]), []);

    // The rest by the pad: solved with one hint, said with the time.
    for (const i of p.open.filter((i) => i !== cell)) {
      await page.tap(cellSelector(i));
      await page.tap(`#digit-pad button[data-digit="${p.answer[i]}"]`);
    }
    assert.match(await statusText(page), /^Solved in \d+:\d\d with 1 hint\. Every line meets its target\.$/);
    // The count is the puzzle's: a reload says it still.
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === "yes");
    assert.match(await statusText(page), /^Solved in \d+:\d\d with 1 hint\.$/);
    await page.done();
  });

  test("Pause stops the clock and hides the grid; the Explanation stops it too; ? lists the keys, N toggles Notes, P pauses", async () => {
    const p = puzzle("medium", 13);
    const page = await open(hashOf(p.line), sizes[2]);
    const elapsed = () => page.evaluate(() => window.sumgridPage.elapsed());
    const wait = () => new Promise((resolve) => setTimeout(resolve, 600));
    // Whether the time moves over a wait.
    const runs = async () => { const t = await elapsed(); await wait(); return (await elapsed()) > t; };
    const seen = () => page.$eval(cellSelector(p.open[0]), (e) => getComputedStyle(e).visibility === "visible");
    assert.equal(await runs(), true);
    await page.click("#pause");
    assert.equal(await page.$eval("#pause", (e) => e.getAttribute("aria-pressed")), "true");
    assert.equal(await runs(), false, "paused, the clock stands");
    assert.equal(await seen(), false, "paused, the grid is hidden");
    assert.equal(await page.$eval("#digit-pad", (e) => e.hidden), true);
    await page.keyboard.press("p");
    assert.equal(await seen(), true);
    assert.equal(await runs(), true);
    await page.click("#explain");
    assert.equal(await runs(), false, "the Explanation open, the clock stands");
    assert.equal(await page.$$eval("#board .slot.selected", (s) => s.length), 0, "no selection drawn on the walk-through");
    await page.click("#walk-close");
    assert.equal(await runs(), true);
    // N, in a cell: Notes on, and the cell keeps no "n".
    await page.click(cellSelector(p.open[0]));
    await page.keyboard.press("n");
    assert.equal(await page.$eval("#notes", (e) => e.getAttribute("aria-pressed")), "true");
    await page.keyboard.press("4");
    assert.equal(await noteWords(page, p.open[0]), "notes: 4");
    assert.equal(await valueOf(page, p.open[0]), "");
    await page.keyboard.press("?");
    assert.equal(await page.$eval("#key-list", (e) => e.open), true);
    const listed = await page.$eval("#key-list", (e) => e.textContent);
    for (const key of ["Shift", "Backspace", "Notes", "pause", "undo", "redo"]) assert.match(listed, new RegExp(key));
    await page.keyboard.press("Escape");
    assert.equal(await page.$eval("#key-list", (e) => e.open), false);
    await page.done();
  });

  test("the record: today's puzzle solved by taps counts, with its streak, across a reload; export and import", async () => {
    // The browser's date held at 5 March 2026, noon UTC.
    const setup = () => {
      const fixed = Date.UTC(2026, 2, 5, 12, 0, 0);
      const RealDate = Date;
      window.Date = class extends RealDate {
        constructor(...args) { super(...(args.length > 0 ? args : [fixed])); }
        static now() { return fixed; }
      };
    };
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const problems = [];
    page.on("pageerror", (error) => problems.push(error.message));
    await page.setViewport(viewportOf(sizes[0]));
    await page.emulateTimezone("UTC");
    await page.evaluateOnNewDocument(setup);
    const ready = () => page.waitForFunction(() => document.documentElement.dataset.ready === "yes");
    await page.goto(pageUrl);
    await ready();
    const rows = () => page.$$eval("#record tbody tr", (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
    assert.deepEqual(await rows(), []);
    await page.tap("#today");
    const today = nativeOutput(["--generate", "1", "--seed", "20260305", "--difficulty", "medium"]).trim().split("\n")[1];
    const answer = nativeOutput(["--batch"], today + "\n").trim().split(" ");
    for (const i of today.split(" ").map((n, i) => (i >= 10 && n === "0" ? i : -1)).filter((i) => i >= 0)) {
      await page.tap(cellSelector(i));
      await page.tap(`#digit-pad button[data-digit="${answer[i]}"]`);
    }
    assert.match(await statusText(page), /^Solved in /);
    await page.reload();
    await ready();
    const [[level, solvedCount, best, average]] = await rows();
    assert.deepEqual([level, solvedCount], [nativeOutput(["--grade"], today).trim(), "1"]);
    assert.match(best, /^\d+:\d\d$/);
    assert.equal(average, best);
    assert.equal(await page.$eval("#streak", (e) => e.textContent), "Today's puzzle: solved ✓. Streak: 1.");
    assert.equal(await page.$eval("#today", (e) => e.textContent), "Today's puzzle (medium) ✓");

    // Export hands over the record as JSON; importing a file that is not a
    // record changes nothing, and one that is replaces it.
    // The download is caught before the browser saves it, with its name.
    const [name, exported] = await page.evaluate(async () => {
      let blob = null, name = null;
      const make = URL.createObjectURL, follow = HTMLAnchorElement.prototype.click;
      URL.createObjectURL = (b) => { blob = b; return make(b); };
      HTMLAnchorElement.prototype.click = function () { name = this.download; };
      document.getElementById("export-record").click();
      URL.createObjectURL = make;
      HTMLAnchorElement.prototype.click = follow;
      return [name, JSON.parse(await blob.text())];
    });
    assert.equal(name, "sumgrid-record.json");
    assert.deepEqual(exported.days, ["2026-03-05"]);
    // A file chosen for Import, as the file picker hands it to the page.
    const choose = (name, data) => page.evaluate((name, text) => {
      const input = document.getElementById("import-record");
      const files = new DataTransfer();
      files.items.add(new File([text], name, { type: "application/json" }));
      input.files = files.files;
      input.dispatchEvent(new Event("change"));
    }, name, JSON.stringify(data));
    await choose("bad.json", { version: 1, levels: { easy: { solved: "x" } }, days: [], lines: [] });
    await page.waitForFunction(() => /record/.test(document.getElementById("status").textContent));
    assert.equal(await statusText(page), "bad.json is not a sumgrid record.");
    assert.equal((await rows()).length, 1);
    await choose("good.json", { ...exported, levels: { hard: { solved: 2, best: 70_000, total: 200_000 } } });
    await page.waitForFunction(() => /^Record imported/.test(document.getElementById("status").textContent));
    assert.deepEqual(await rows(), [["hard", "2", "1:10", "1:40"]]);
    await page.reload();
    await ready();
    assert.deepEqual(await rows(), [["hard", "2", "1:10", "1:40"]]);
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("setting: a field not yet reached is no error, one left is checked, Check checks all; spare marks say they go one at a time", async () => {
    const page = await open("", sizes[2]);
    const marked = () => page.$$eval("#board .slot.bad input", (inputs) => inputs.map((e) => e.getAttribute("aria-label")));
    const listed = () => page.$$eval("#field-errors li", (items) => items.length);
    await page.click('#board input[aria-label="column 1 target"]');
    await page.keyboard.type("20");
    assert.deepEqual(await marked(), [], "the nine targets not yet typed are not wrong");
    assert.equal(await listed(), 0);
    assert.equal(await page.$eval("#puzzle-check", (e) => e.textContent), "9 targets to type");
    // Left with a word in it, column 2's target is checked; the rest wait.
    await page.keyboard.press("Tab");
    await page.keyboard.type("five");
    assert.deepEqual(await marked(), [], "not while it is typed");
    await page.click('#board input[aria-label="row 1 target"]');
    await page.waitForFunction(() => document.activeElement?.getAttribute("aria-label") === "row 1 target");
    assert.deepEqual(await marked(), ["column 2 target"]);
    await page.click("#check");
    // Once Check asks: the eight empty targets and column 2's word (an empty
    // cell is an open one, never wrong).
    assert.equal((await marked()).length, 9);
    assert.equal(await listed(), 9);

    // A full grid, edited: each spare given can go alone, and the note says
    // that they go one at a time.
    const p = puzzle("medium", 13);
    const full = p.answer.join(" ");
    await page.goto(pageUrl + hashOf(full));
    await page.waitForFunction((n) => document.getElementById("field-1").value === n, {}, p.answer[0]);
    await page.click("#play");
    const spare = nativeOutput(["--spare"], full).trim().split("\n").filter((l) => l !== "");
    assert.ok(spare.length > 1);
    assert.equal(await page.$$eval("#board .slot.spare", (s) => s.length), spare.length);
    assert.equal(await page.$eval("#spare-note", (e) => e.textContent),
      "Each spare given can go alone, not all at once: after one goes, the marks change.");
    await page.done();
  });

  test("Share says the puzzle's level and the solve with its hints, by the share sheet or else the clipboard; Copy link copies the link", async () => {
    const p = puzzle("medium", 13);
    assert.equal(nativeOutput(["--grade"], p.line).trim(), "medium");
    const page = await open(hashOf(p.line), sizes[2]);
    // Stand-ins for the share sheet and the clipboard, which record what
    // they are handed.
    await page.evaluate(() => {
      window.handed = [];
      Object.defineProperty(navigator, "clipboard", { value: { writeText: async (t) => { window.handed.push(["copy", t]); } } });
      Object.defineProperty(navigator, "share", { configurable: true, value: async (d) => { window.handed.push(["share", d.text, d.url]); } });
    });
    const handed = () => page.evaluate(() => window.handed.splice(0));
    const url = await page.evaluate(() => location.href);
    await page.click("#share");
    assert.deepEqual(await handed(), [["share", "sumgrid medium: can you solve it?", url]]);
    for (const i of p.open) {
      await page.click(cellSelector(i));
      await page.keyboard.press(p.answer[i]);
    }
    const time = /^Solved in (\d+:\d\d)\./.exec(await statusText(page))[1];
    await page.click("#share");
    assert.deepEqual(await handed(), [["share", `sumgrid medium: solved in ${time}, no hints`, url]]);
    await page.evaluate(() => { Object.defineProperty(navigator, "share", { value: undefined }); });
    await page.click("#share");
    assert.deepEqual(await handed(), [["copy", `sumgrid medium: solved in ${time}, no hints ${url}`]]);
    assert.equal(await statusText(page), "Copied to share: the line and the link.");
    await page.click("#copy-link");
    assert.deepEqual(await handed(), [["copy", url]]);
    assert.equal(await statusText(page), "Link copied.");
    await page.done();
  });

  test("Mark mistakes, off at first, marks a value unlike the completion as it is typed, and is kept across a reload", async () => {
    const p = puzzle("medium", 13);
    const page = await open(hashOf(p.line), sizes[2]);
    const marked = () => page.$$eval("#board .slot.mistake input", (inputs) =>
      inputs.map((e) => [e.getAttribute("aria-label"), e.getAttribute("aria-invalid")]));
    const [a, b] = p.open;
    const wrong = p.answer[a] === "9" ? "8" : "9";
    await page.click(cellSelector(a));
    await page.keyboard.press(wrong);
    assert.deepEqual(await marked(), [], "off: nothing marked");
    await page.click("#mark-mistakes");
    assert.deepEqual(await marked(), [[cellName(a), "true"]]);
    await page.click(cellSelector(b));
    await page.keyboard.press(p.answer[b]);
    assert.deepEqual(await marked(), [[cellName(a), "true"]], "a right value is not marked");
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === "yes");
    assert.equal(await page.$eval("#mark-mistakes", (e) => e.checked), true);
    assert.deepEqual(await marked(), [[cellName(a), "true"]]);
    await page.click(cellSelector(a));
    await page.keyboard.press(p.answer[a]);
    assert.deepEqual(await marked(), []);
    await page.done();
  });

  // The worked example with four cells open, a+b=9, c+d=9, a+c=13, b+d=5 and
  // b+c=10 (a, b in row 1, c, d in row 2, columns 3 and 4): worked by hand,
  // last cell and bounds leave a 5..7, b 2..4, c 6..8, d 1..3.
  for (const [size, scheme] of [[sizes[0], "light"], [sizes[0], "dark"], [sizes[2], "light"]]) {
    test(`Fill notes at ${size.width}x${size.height}, ${scheme}: the rules' values in every open cell, one Undo away; a value no line allows says so`, async () => {
      const line = "16 19 20 20 24 20 18 17 21 19 8 1 0 0 3 5 0 0 4 9 2 6 1 4 5 9";
      const page = await open(hashOf(line), size, { scheme });
      const openCells = [12, 13, 16, 17];
      await press(page, size, "#fill-notes");
      const notes = async () => Promise.all(openCells.map((i) => noteWords(page, i)));
      assert.deepEqual(await notes(), ["notes: 5 6 7", "notes: 2 3 4", "notes: 6 7 8", "notes: 1 2 3"]);
      assert.deepEqual(await offScreen(page, playView), []);
      await page.screenshot({ path: join(screenshots, `fill-notes-${browserName}-${size.width}-${scheme}.png`) });
      await press(page, size, "#undo");
      assert.deepEqual(await notes(), ["", "", "", ""]);
      // 9 in row 1, column 3 leaves row 1 needing 0 from its last cell.
      await press(page, size, cellSelector(12));
      await press(page, size, '#digit-pad button[data-digit="9"]');
      await press(page, size, "#fill-notes");
      assert.equal(await statusText(page), "As the grid stands, a line cannot be met.");
      assert.deepEqual(await notes(), ["", "", "", ""]);
      await page.done();
    });
  }

  // Screenshots of the play view at each size, light and dark, with a hint
  // framed and notes shown, each checked by axe-core. Firefox takes its
  // colour scheme at launch, so it is looked at in light alone here.
  for (const size of sizes) {
    for (const scheme of browserName === "chromium" ? ["light", "dark"] : ["light"]) {
      test(`the play view at ${size.width}x${size.height}, ${scheme}, passes axe-core`, async () => {
        const p = puzzle("medium", 13);
        const page = await open(hashOf(p.line), size, { scheme });
        await page.click(cellSelector(p.open[1]));
        await page.click("#notes");
        for (const d of ["2", "4"]) await page.click(`#digit-pad button[data-digit="${d}"]`);
        await page.click("#notes");
        await page.click("#hint");
        await page.screenshot({ path: join(screenshots, `play-${browserName}-${size.width}-${scheme}.png`) });
        const violations = await page.evaluate(async (source) => {
          window.eval(source);
          const { violations } = await window.axe.run();
          return violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(" ")).join("; ")})`);
        }, axeSource);
        assert.deepEqual(violations, []);
        await page.done();
      });
    }
  }
});
