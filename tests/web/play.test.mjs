// Playing a puzzle through, in Debian's Chromium and in Debian's Firefox ESR:
// by keyboard, by the digit pad at phone size, undo and redo, notes, the
// progress kept across a reload and a link, storage that is broken or
// refused, Play pressed twice, Solve then Undo, and axe-core with notes
// shown; setting a puzzle, with its check, spare marks and suggestions; and
// Today's puzzle. Each browser starts once; each test has a browser context of its
// own, so that progress stored by one is not found by another. What the
// page must show is worked out here or asked of the native program.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe } from "node:test";
import { pathToFileURL } from "node:url";

import { axeSource, chosenBrowsers, launchBrowser, native, nativeOutput, openPage, pageDir, part, screenshots, test } from "./support.mjs";

const pageUrl = pathToFileURL(join(pageDir, "index.html")).href;
const browsers = chosenBrowsers([{ name: "chromium" }, { name: "firefox" }]);

// Puzzles from the program: one to play through, its first completion, and
// the cells (field numbers 10 to 25) it leaves open.
function puzzle(seed) {
  const line = nativeOutput(["--generate", "1", "--seed", String(seed)]).trim().split("\n")[1];
  const numbers = line.split(" ");
  const answer = nativeOutput(["--batch"], line + "\n").trim().split(" ");
  const open = numbers.map((n, i) => i).filter((i) => i >= 10 && numbers[i] === "0");
  return { line, numbers, answer, open, hash: "#" + numbers.map((n, i) => (i >= 10 && n === "0" ? "" : n)).join(",") };
}
const cellName = (i) => `row ${Math.floor((i - 10) / 4) + 1}, column ${((i - 10) % 4) + 1}`;
const focused = (page) => page.evaluate(() => document.activeElement?.getAttribute("aria-label"));
// The program's puzzle of `level` from `seed`.
const generated = (level, seed = 7) =>
  nativeOutput(["--generate", "1", "--seed", String(seed), "--difficulty", level]).trim().split("\n")[1];
const hashOf = (line) => "#" + line.split(" ").map((n, i) => (i >= 10 && n === "0" ? "" : n)).join(",");

// The grid as a person sees it: each cell's value and its notes' words.
async function grid(page) {
  return page.$$eval("#board .cell input", (inputs) => inputs
    .sort((a, b) => Number(a.dataset.field) - Number(b.dataset.field))
    .map((input) => {
      const words = document.getElementById(`notes-${Number(input.dataset.field) + 1}`).textContent;
      return words === "" ? input.value : `${input.value}|${words}`;
    }));
}
// The grid the test expects: the puzzle's givens, `values` (field number to
// digit) and `notes` (field number to digits) where no value hides them.
function expected(p, values = {}, notes = {}) {
  return p.numbers.slice(10).map((n, k) => {
    const i = k + 10;
    const value = n !== "0" ? n : values[i] ?? "";
    const marks = value === "" && notes[i]?.length ? `|notes: ${[...notes[i]].sort().join(" ")}` : "";
    return value + marks;
  });
}
const statusText = (page) => page.$eval("#status", (e) => e.textContent);
// Every field's text, in the program's input order.
const values = (page) => page.evaluate(() =>
  Array.from({ length: 26 }, (_, i) => document.getElementById(`field-${i + 1}`).value));
const pressed = (page, id) => page.$eval(`#${id}`, (e) => e.getAttribute("aria-pressed"));
const ready = (page) => page.waitForFunction(() => document.documentElement.dataset.ready === "yes");
// Goes to puzzle `line`'s link in the same tab and waits until the grid
// shows it: a new fragment is a hashchange, handled after goto returns.
async function visit(page, line) {
  const numbers = line.split(" ");
  await page.goto(pageUrl + "#" + numbers.map((n, i) => (i >= 10 && n === "0" ? "" : n)).join(","));
  const fixed = numbers.map((n, i) => [`field-${i + 1}`, n]).filter(([, n], i) => i < 10 || n !== "0");
  await page.waitForFunction((want) => document.documentElement.dataset.ready === "yes" &&
    want.every(([id, n]) => document.getElementById(id).value === n), {}, fixed);
}
async function chord(page, keys) {
  for (const k of keys.slice(0, -1)) await page.keyboard.down(k);
  await page.keyboard.press(keys.at(-1));
  for (const k of keys.slice(0, -1).reverse()) await page.keyboard.up(k);
}

for (const kind of browsers) {
  describe(kind.name, () => {
    let browser;
    before(async () => { browser = await launchBrowser(kind.name); });
    after(async () => browser?.close());

    // A tab in a context of its own, on `hash`, ready; `setup` runs in the
    // page before its own script, at every load.
    async function open(hash, { setup, viewport, timezone } = {}) {
      return openPage(browser, pageUrl + hash, { setup, viewport, timezone });
    }
    async function typeIn(page, i, digit) {
      await page.click(`#board input[aria-label="${cellName(i)}"]`);
      await page.keyboard.press(digit);
    }

    part("playing");
    test("a linked puzzle opens ready to play and is played through by keyboard alone", async () => {
      const p = puzzle(11);
      const page = await open(p.hash);
      assert.equal(await pressed(page, "play"), "true");
      // The focus starts on the first open cell, and each Tab reaches the
      // next, passing over the givens and the targets; a digit fills.
      for (const [n, i] of p.open.entries()) {
        if (n > 0) await page.keyboard.press("Tab");
        assert.equal(await focused(page), cellName(i));
        await page.keyboard.press(p.answer[i]);
      }
      assert.deepEqual(await grid(page), p.answer.slice(10));
      assert.match(await statusText(page), /^Solved in \d+:\d\d\. Every line meets its target\.$/);
      // A value changed: the grid is no longer solved, and the status says no "Solved".
      await typeIn(page, p.open[0], p.answer[p.open[0]] === "1" ? "2" : "1");
      assert.doesNotMatch(await statusText(page), /Solved/);
      await page.done();
    });

    test("at 390 px the digit pad alone plays a puzzle through", async () => {
      const p = puzzle(12);
      const page = await open(p.hash, {
        viewport: { width: 390, height: 844, isMobile: kind.name === "chromium", hasTouch: true, deviceScaleFactor: 2 },
      });
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(width <= 390, `the page is ${width} px wide`);
      const keys = await page.$$eval("#digit-pad button", (buttons) => buttons.map((b) => {
        const r = b.getBoundingClientRect();
        return { name: b.textContent, right: r.right, width: r.width, height: r.height };
      }));
      assert.deepEqual(keys.map((k) => k.name), ["1", "2", "3", "4", "5", "6", "7", "8", "9", "Erase"]);
      for (const k of keys) assert.ok(k.right <= 390 && k.width >= 44 && k.height >= 44, JSON.stringify(k));
      assert.equal(await page.$eval("#digit-pad", (e) => e.getAttribute("aria-label")), "Digit pad");
      for (const [n, i] of p.open.entries()) {
        await page.tap(`#board input[aria-label="${cellName(i)}"]`);
        await page.tap(`#digit-pad button[data-digit="${p.answer[i]}"]`);
        if (n === 0 && kind.name === "chromium") {
          await page.screenshot({ path: join(screenshots, "phone-play.png"), fullPage: true });
        }
      }
      assert.deepEqual(await grid(page), p.answer.slice(10));
      assert.match(await statusText(page), /^Solved in \d+:\d\d\./);
      await page.done();
    });

    test("undo and redo give back each earlier grid exactly, Solve and Clear included", async () => {
      const p = puzzle(13);
      const page = await open(p.hash);
      const [a, b, c] = p.open;
      // Each action and the grid it must leave.
      const steps = [
        { act: () => typeIn(page, a, "3"), grid: expected(p, { [a]: "3" }) },
        { act: () => typeIn(page, b, "7"), grid: expected(p, { [a]: "3", [b]: "7" }) },
        { act: () => typeIn(page, a, "8"), grid: expected(p, { [a]: "8", [b]: "7" }) },
        { act: () => page.keyboard.press("Backspace"), grid: expected(p, { [b]: "7" }) },
        { act: async () => { await page.click(`#board input[aria-label="${cellName(c)}"]`); await chord(page, ["Shift", "Digit4"]); },
          grid: expected(p, { [b]: "7" }, { [c]: "4" }) },
        { act: () => page.click("#solve"), grid: p.answer.slice(10) },
        { act: () => page.click("#clear"), grid: Array(16).fill("") },
      ];
      const grids = [expected(p)];
      for (const s of steps) {
        await s.act();
        assert.deepEqual(await grid(page), s.grid);
        grids.push(s.grid);
      }
      // Cmd (Meta) stands for Ctrl on a Mac.
      const ways = {
        undo: [["Control", "z"], ["button"], ["Meta", "z"]],
        redo: [["Control", "y"], ["Control", "Shift", "Z"], ["button"], ["Meta", "Shift", "Z"]],
      };
      // Back to the start, by the keys and the button in turn, then forward.
      for (let n = steps.length - 1; n >= 0; --n) {
        const way = ways.undo[n % 3];
        if (way[0] === "button") await page.click("#undo"); else { await page.focus("#board input"); await chord(page, way); }
        assert.deepEqual(await grid(page), grids[n], `undo to step ${n}`);
      }
      assert.equal(await page.$eval("#undo", (e) => e.disabled), true);
      for (let n = 1; n <= steps.length; ++n) {
        const way = ways.redo[n % 4];
        if (way[0] === "button") await page.click("#redo"); else { await page.focus("#board input"); await chord(page, way); }
        assert.deepEqual(await grid(page), grids[n], `redo to step ${n}`);
      }
      await page.done();
    });

    test("notes: added, removed, hidden under a value and back, in the history", async () => {
      const p = puzzle(14);
      const page = await open(p.hash);
      const [a, b] = p.open;
      await page.click("#notes");
      assert.equal(await pressed(page, "notes"), "true");
      for (const d of ["2", "5", "7"]) await typeIn(page, a, d);
      assert.deepEqual(await grid(page), expected(p, {}, { [a]: "257" }));
      const description = await page.$eval(`#board input[aria-label="${cellName(a)}"]`, (e) =>
        document.getElementById(e.getAttribute("aria-describedby"))?.textContent);
      assert.equal(description, "notes: 2 5 7");
      await typeIn(page, a, "5");
      assert.deepEqual(await grid(page), expected(p, {}, { [a]: "27" }));
      // The notes stand in the same place whatever else is noted.
      const places = await page.$eval(`#board input[aria-label="${cellName(a)}"]`, (e) =>
        [...e.parentElement.querySelectorAll(".notes span")].map((s) => s.textContent));
      assert.deepEqual(places, ["", "2", "", "", "", "", "7", "", ""]);
      await page.click("#notes");
      assert.equal(await pressed(page, "notes"), "false");
      // Shift and a digit notes without the toggle.
      await page.click(`#board input[aria-label="${cellName(b)}"]`);
      await chord(page, ["Shift", "Digit9"]);
      assert.deepEqual(await grid(page), expected(p, {}, { [a]: "27", [b]: "9" }));
      assert.deepEqual(await page.evaluate(async (source) => {
        window.eval(source);
        return (await window.axe.run()).violations.map((v) => `${v.id}: ${v.help}`);
      }, axeSource), []);
      await typeIn(page, a, "4");
      assert.deepEqual(await grid(page), expected(p, { [a]: "4" }, { [a]: "27", [b]: "9" }));
      await page.keyboard.press("Backspace");
      assert.deepEqual(await grid(page), expected(p, {}, { [a]: "27", [b]: "9" }));
      const back = [
        expected(p, { [a]: "4" }, { [b]: "9" }),
        expected(p, {}, { [a]: "27", [b]: "9" }),
        expected(p, {}, { [a]: "27" }),
        expected(p, {}, { [a]: "257" }),
        expected(p, {}, { [a]: "25" }),
      ];
      for (const g of back) {
        await page.click("#undo");
        assert.deepEqual(await grid(page), g);
      }
      // Mid-play, for people to look at: right values in two cells, notes in others.
      const [, , c, d, e] = p.open;
      await typeIn(page, c, p.answer[c]);
      await typeIn(page, d, p.answer[d]);
      await page.click(`#board input[aria-label="${cellName(e)}"]`);
      for (const digit of ["Digit1", "Digit3", "Digit8"]) await chord(page, ["Shift", digit]);
      assert.deepEqual(await grid(page),
                       expected(p, { [c]: p.answer[c], [d]: p.answer[d] }, { [a]: "25", [e]: "138" }));
      await page.screenshot({ path: join(screenshots, `notes-${kind.name}.png`), fullPage: true });
      await page.done();
    });

    test("a reload keeps values, notes, time and history; a link opens its own puzzle's progress", async () => {
      const p = puzzle(15);
      const q = puzzle(16);
      const page = await open(p.hash);
      const [a, b] = p.open;
      await typeIn(page, a, "6");
      await page.click(`#board input[aria-label="${cellName(b)}"]`);
      await chord(page, ["Shift", "Digit3"]);
      const shown = expected(p, { [a]: "6" }, { [b]: "3" });
      const spent = await page.evaluate(() => window.sumgridPage.elapsed());
      assert.ok(spent > 0);
      await page.reload();
      await ready(page);
      assert.equal(await pressed(page, "play"), "true");
      assert.deepEqual(await grid(page), shown);
      assert.ok(await page.evaluate(() => window.sumgridPage.elapsed()) >= spent);
      await page.click("#undo");
      assert.deepEqual(await grid(page), expected(p, { [a]: "6" }));
      await page.click("#redo");
      // Another puzzle by its link, played, then the first one's link again.
      await visit(page, q.line);
      assert.deepEqual(await grid(page), expected(q));
      await typeIn(page, q.open[0], "1");
      await visit(page, p.line);
      assert.deepEqual(await grid(page), shown);
      await visit(page, q.line);
      assert.deepEqual(await grid(page), expected(q, { [q.open[0]]: "1" }));
      await page.done();
    });

    test("Hint's value and Restart are steps that Undo takes back", async () => {
      // A puzzle whose first hint names one value for one cell, as the program words it.
      const single = /, so row (\d), column (\d) is ([1-9]) \(/;
      let p, hint, named;
      for (let seed = 20; !named; ++seed) {
        p = puzzle(seed);
        hint = nativeOutput(["--hint"], p.line).trim();
        named = single.exec(hint);
      }
      const cell = 10 + (Number(named[1]) - 1) * 4 + Number(named[2]) - 1;
      const other = p.open.find((i) => i !== cell);
      const page = await open(p.hash);
      await page.click(`#board input[aria-label="${cellName(other)}"]`);
      await chord(page, ["Shift", "Digit6"]);
      for (let press = 0; press < 3; ++press) await page.click("#hint");
      assert.equal(await statusText(page), `Hint: ${cellName(cell)} is ${named[3]}.`);
      assert.deepEqual(await grid(page), expected(p, { [cell]: named[3] }, { [other]: "6" }));
      await page.click("#undo");
      assert.deepEqual(await grid(page), expected(p, {}, { [other]: "6" }));
      await typeIn(page, cell, "1");
      await page.click("#restart");
      assert.deepEqual(await grid(page), expected(p));
      assert.match(await statusText(page), /Undo brings them back/);
      await page.click("#undo");
      assert.deepEqual(await grid(page), expected(p, { [cell]: "1" }, { [other]: "6" }));
      await page.done();
    });

    test("the clock runs while playing, stops while the page is hidden and when the grid is finished", async () => {
      const p = puzzle(19);
      const page = await open(p.hash);
      const elapsed = () => page.evaluate(() => window.sumgridPage.elapsed());
      // It runs: some time later it shows more.
      const start = await elapsed();
      await page.waitForFunction((t) => window.sumgridPage.elapsed() > t + 20, {}, start);
      // Hidden, it stands still however long passes; shown again, it runs on.
      const hide = (state) => page.evaluate((state) => {
        Object.defineProperty(document, "visibilityState", { value: state, configurable: true });
        document.dispatchEvent(new Event("visibilitychange"));
      }, state);
      await hide("hidden");
      const hidden = await elapsed();
      await page.waitForFunction(() => {
        window.waitedFrom ??= performance.now();
        return performance.now() > window.waitedFrom + 50;
      });
      assert.equal(await elapsed(), hidden);
      await hide("visible");
      await page.waitForFunction((t) => window.sumgridPage.elapsed() > t, {}, hidden);
      // Finished, it stops, and the status gives the time it stopped at.
      for (const i of p.open) await typeIn(page, i, p.answer[i]);
      const done = await elapsed();
      await page.evaluate(() => { window.waitedFrom = undefined; });
      await page.waitForFunction(() => {
        window.waitedFrom ??= performance.now();
        return performance.now() > window.waitedFrom + 50;
      });
      assert.equal(await elapsed(), done);
      const m = Math.floor(done / 60000);
      const ss = String(Math.floor(done / 1000) % 60).padStart(2, "0");
      assert.equal(await statusText(page), `Solved in ${m}:${ss}. Every line meets its target.`);
      assert.equal(await page.$eval("#clock-time", (e) => e.textContent), `${m}:${ss}`);
      await page.done();
    });

    part("storage");
    test("the progress of the last 50 puzzles is kept, the oldest forgotten first", async () => {
      const made = nativeOutput(["--generate", "51", "--seed", "99"]).trim().split("\n").slice(1);
      const hashOf = (line) => "#" + line.split(" ").map((n, i) => (i >= 10 && n === "0" ? "" : n)).join(",");
      const firstOpen = (line) => line.split(" ").findIndex((n, i) => i >= 10 && n === "0");
      const page = await open(hashOf(made[0]));
      const cellOf = (line) => `#board input[aria-label="${cellName(firstOpen(line))}"]`;
      const shown = (line) => page.$eval(cellOf(line), (e) => e.value);
      for (const [n, line] of made.entries()) {
        if (n > 0) await visit(page, line);
        // The first two are played; the others only opened, which keeps them too.
        if (n < 2) {
          await page.click(cellOf(line));
          await page.keyboard.press("7");
        }
      }
      await visit(page, made[1]);
      assert.equal(await shown(made[1]), "7", "the 50th most recent is kept");
      await visit(page, made[0]);
      assert.equal(await shown(made[0]), "", "the 51st is forgotten");
      await page.done();
    });

    const broken = [
      { name: "stored text that is not JSON", stored: "{not json" },
      { name: "an older page's data", stored: JSON.stringify({ version: 0, puzzles: [{ key: "x" }] }) },
      { name: "entries of the wrong shape", stored: JSON.stringify({ version: 1, puzzles: [{ key: "x", game: { texts: 5 } }, null] }) },
      { name: "a localStorage that throws", throws: true },
      { name: "a full quota", full: true },
    ];
    for (const c of broken) {
      test(`with ${c.name} the page still plays`, async () => {
        const p = puzzle(17);
        const page = await open(p.hash, {
          setup: c.throws
            ? () => Object.defineProperty(window, "localStorage", { get() { throw new DOMException("refused", "SecurityError"); } })
            : c.full
              ? () => { Storage.prototype.setItem = () => { throw new DOMException("full", "QuotaExceededError"); }; }
              : undefined,
        });
        if (c.stored !== undefined) {
          await page.evaluate((text) => localStorage.setItem("sumgrid.progress", text), c.stored);
          await page.reload();
          await ready(page);
        }
        assert.equal(await pressed(page, "play"), "true");
        for (const i of p.open) await typeIn(page, i, p.answer[i]);
        assert.deepEqual(await grid(page), p.answer.slice(10));
        assert.match(await statusText(page), /^Solved in /);
        const notes = await page.$$eval("#storage-note", (es) => es.filter((e) => !e.hidden).map((e) => e.textContent));
        if (c.stored !== undefined) {
          assert.deepEqual(notes, []);
          const kept = await page.evaluate(() => JSON.parse(localStorage.getItem("sumgrid.progress")));
          assert.equal(kept.puzzles.length, 1, "the broken data is replaced");
        } else {
          assert.equal(notes.length, 1);
          assert.match(notes[0], /not being kept/);
        }
        await page.done();
      });
    }

    part("walkthrough");
    // The walk-through of a puzzle of each level the generator makes (it
    // makes none beyond the rules: `--difficulty beyond` gives up), and of
    // one with several completions, whose last view says so.
    const walks = [
      ...["easy", "medium", "hard", "expert"].map((level) => ({ name: level, line: generated(level) })),
      { name: "several completions", line: "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9" },
    ];
    for (const { name, line } of walks) {
      test(`the walk-through of ${name} goes through --explain step by step and gives back the player's grid`, async () => {
        const page = await open(hashOf(line), { viewport: { width: 1280, height: 1000 } });
        const p = { numbers: line.split(" ") };
        const openCells = p.numbers.map((n, i) => i).filter((i) => i >= 10 && p.numbers[i] === "0");
        // The player's own value and note, which the walk-through must leave alone.
        await typeIn(page, openCells[0], "9");
        await page.click(`#board input[aria-label="${cellName(openCells[1])}"]`);
        await chord(page, ["Shift", "Digit4"]);
        const mine = await grid(page);
        assert.deepEqual(mine, expected(p, { [openCells[0]]: "9" }, { [openCells[1]]: "4" }));

        const printed = nativeOutput(["--explain"], line).replace(/\n$/, "").split("\n");
        const sentences = printed.filter((l) => /^\d+\. /.test(l)).map((l) => l.replace(/^\d+\. /, ""));
        const rows = printed.slice(sentences.length, -1);
        const grade = printed.at(-1).replace("grade: ", "");
        const said = () => page.$eval("#walk-sentence", (e) => e.textContent);
        const marked = (mark) => page.$$eval(`#board .${mark} input`, (inputs) => inputs.map((i) => i.getAttribute("aria-label")).sort());
        await page.click("#explain");
        assert.equal(await page.$eval("#walkthrough", (e) => e.hidden), false);
        assert.equal(await page.$eval("#walkthrough", (e) => e.getAttribute("aria-label")), "Explanation");
        // Each step: its sentence, its cell marked (the last one it names),
        // and the values earlier steps placed shown as the walk-through's.
        const seen = [];
        const placed = {};
        for (const [k, sentence] of sentences.entries()) {
          seen.push(await said());
          const cells = sentence.match(/row \d, column \d/g) ?? [];
          if (!/are all given/.test(sentence)) assert.deepEqual(await marked("walk-cell"), [cells.at(-1)], sentence);
          assert.equal((await marked("walk-line")).length, 4, sentence);
          const shown = await grid(page);
          for (const [i, v] of Object.entries(placed)) assert.equal(shown[i - 10], v, `before step ${k + 1}`);
          const single = /, so (row \d, column \d) is (\d) \(|: it is (\d) \(/.exec(sentence);
          if (single) {
            const cell = single[1] ?? cells.at(-1);
            placed[10 + (Number(cell[4]) - 1) * 4 + Number(cell.at(-1)) - 1] = single[2] ?? single[3];
          }
          if (name === "medium" && k === 2) {
            await page.screenshot({ path: join(screenshots, `walkthrough-${kind.name}-1280.png`), fullPage: true });
            if (kind.name === "chromium") await page.screenshot({ path: join(screenshots, "walkthrough.png"), fullPage: true });
          }
          // Through the keys as often as the buttons.
          if (k % 2 === 0) await page.click("#walk-next"); else await page.keyboard.press(k % 4 === 1 ? "ArrowRight" : "ArrowDown");
        }
        assert.deepEqual(seen, sentences);
        // The last view: the completion and the grade, or that there is none to show.
        if (rows.length === 4) {
          assert.equal(await said(), `The puzzle is complete: grade ${grade}.`);
          assert.deepEqual(await grid(page), rows.join("").split(" | ").slice(0, 16));
          const kinds = await page.$$eval("#board .cell input", (inputs) => inputs
            .sort((a, b) => Number(a.dataset.field) - Number(b.dataset.field)).map((i) => i.dataset.kind));
          assert.deepEqual(kinds, p.numbers.slice(10).map((n) => (n === "0" ? "walk" : "given")));
        } else {
          assert.match(await said(), /^More than one completion/);
        }
        assert.equal(await page.$eval("#walk-next", (e) => e.disabled), true);
        if (name === "medium") {
          await page.screenshot({ path: join(screenshots, `walkthrough-end-${kind.name}-1280.png`), fullPage: true });
        }
        // Back by the button and by the keys, forward again.
        await page.click("#walk-previous");
        assert.equal(await said(), sentences.at(-1));
        if (sentences.length > 1) {
          await page.keyboard.press("ArrowLeft");
          assert.equal(await said(), sentences.at(-2));
          await page.keyboard.press("ArrowUp");
          assert.equal(await said(), sentences.at(-3) ?? sentences[0]);
          await page.keyboard.press("ArrowRight");
          assert.notEqual(await said(), sentences.at(-3) ?? sentences[0]);
        }
        // Closed by Escape (or by Close): the player's grid as it was, and
        // Undo takes back the player's own last step, the note.
        if (sentences.length % 2 === 0) await page.keyboard.press("Escape"); else await page.click("#walk-close");
        assert.equal(await page.$eval("#walkthrough", (e) => e.hidden), true);
        assert.deepEqual(await grid(page), mine);
        assert.deepEqual(await marked("walk-cell"), []);
        await page.click("#undo");
        assert.deepEqual(await grid(page), expected(p, { [openCells[0]]: "9" }));
        await page.done();
      });
    }

    test("the walk-through at phone size fits and passes axe-core", async () => {
      const page = await open(hashOf(generated("hard")), { viewport: { width: 390, height: 844 } });
      await page.click("#explain");
      await page.click("#walk-next");
      const box = await page.$eval("#walkthrough", (e) => e.getBoundingClientRect().right);
      assert.ok(box <= 390, `the walk-through reaches ${box} px`);
      await page.screenshot({ path: join(screenshots, `walkthrough-${kind.name}-390.png`), fullPage: true });
      // Open, with its marks and notes on the grid, it passes axe-core.
      assert.deepEqual(await page.evaluate(async (source) => {
        window.eval(source);
        return (await window.axe.run()).violations.map((v) => `${v.id}: ${v.help}`);
      }, axeSource), []);
      await page.done();
    });

    part("hints");
    // New with a level and a seed, as a person makes it.
    async function fresh(level, seed) {
      const page = await open("");
      await page.select("#difficulty", level);
      await page.click("#seed", { clickCount: 3 });
      await page.type("#seed", String(seed));
      await page.click("#new");
      await page.waitForFunction(() => /^New /.test(document.getElementById("status").textContent));
      return page;
    }

    for (const level of ["easy", "medium", "hard", "expert"]) {
      test(`Hint pressed again and again finishes a new ${level} puzzle`, async () => {
        const line = generated(level, 3);
        const answer = nativeOutput(["--batch"], line + "\n").trim().split(" ");
        const page = await fresh(level, 3);
        for (let presses = 0; !/^Solved in/.test(await statusText(page)); ++presses) {
          assert.ok(presses <= 3 * 16, `still not solved: ${await statusText(page)}`);
          assert.doesNotMatch(await statusText(page), /allow no completion|go no further/);
          await page.click("#hint");
        }
        assert.deepEqual(await grid(page), answer.slice(10));
        await page.done();
      });
    }

    test("a wrong value: Hint says no completion has the values, and shows which is wrong", async () => {
      const page = await fresh("medium", 7);
      const line = generated("medium");
      const answer = nativeOutput(["--batch"], line + "\n").trim().split(" ");
      assert.equal(answer[11], "6", "row 1, column 2 is 6");
      await typeIn(page, 11, "2");
      await page.click("#hint");
      assert.match(await statusText(page), /^Hint: the values given allow no completion/);
      assert.deepEqual(await page.$eval("#show-wrong", (e) => [e.hidden, e.textContent]), [false, "Show wrong values"]);
      await page.click("#show-wrong");
      const wrong = () => page.$$eval("#board .wrong input", (inputs) => inputs.map((i) => i.getAttribute("aria-label")));
      assert.deepEqual(await wrong(), ["row 1, column 2"]);
      assert.match(await statusText(page), /row 1, column 2/);
      // The next change clears the marks.
      await typeIn(page, 11, "6");
      assert.deepEqual(await wrong(), []);
      await page.done();
    });

    test("a hint that only narrows puts its values in notes, marked apart from a value", async () => {
      // The worked example: its first hint places a value; with it, the
      // rules only narrow, and the puzzle keeps more than one completion.
      const worked = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9";
      const p = { numbers: worked.split(" ") };
      const page = await open(hashOf(worked));
      for (let press = 0; press < 3; ++press) await page.click("#hint");
      const first = nativeOutput(["--hint"], worked).trim();
      const [, cell, value] = /, so (row \d, column \d) is (\d) \(/.exec(first);
      assert.equal(await statusText(page), `Hint: ${cell} is ${value}.`);
      const at = 10 + (Number(cell[4]) - 1) * 4 + Number(cell.at(-1)) - 1;
      assert.deepEqual(await grid(page), expected(p, { [at]: value }));
      const marks = (mark) => page.$$eval(`#board .${mark} input`, (inputs) => inputs.map((i) => i.getAttribute("aria-label")).sort());
      assert.ok((await marks("hinted")).includes(cell));

      // The steps the rules find from there, as --explain words them: each
      // cell's last narrowing goes into its notes.
      const sofar = p.numbers.map((n, i) => (i === at ? value : n)).join(" ");
      const notes = {};
      for (const l of nativeOutput(["--explain"], sofar).split("\n")) {
        const m = /, so row (\d), column (\d) is (.+) \([a-z :]+\)$/.exec(l);
        if (!m) continue;
        const range = /^(\d) to (\d)$/.exec(m[3]);
        notes[10 + (m[1] - 1) * 4 + (m[2] - 1)] = range
          ? Array.from({ length: range[2] - range[1] + 1 }, (v, k) => Number(range[1]) + k).join("")
          : m[3].split(/, | or /).join("");
      }
      assert.ok(Object.keys(notes).length > 0);
      for (let press = 0; press < 3; ++press) await page.click("#hint");
      const second = nativeOutput(["--hint"], sofar).trim();
      assert.match(second, /^no value follows: the rules only narrow/);
      assert.match(await statusText(page), /^Hint: the marked cells' notes hold what the rules leave them/);
      assert.deepEqual(await grid(page), expected(p, { [at]: value }, notes));
      assert.deepEqual(await marks("narrowed"), Object.keys(notes).map(cellName).sort());
      assert.deepEqual(await marks("hinted"), [], "no cell invites a digit");
      // One step: Undo takes all the notes back at once.
      await page.click("#undo");
      assert.deepEqual(await grid(page), expected(p, { [at]: value }));
      await page.done();
    });

    // Play and Solve, moving among the cells, setting a puzzle, and Today's puzzle.
    part("setting");
    test("Play pressed twice keeps the values; Solve replaces them and Undo gives them back", async () => {
      const p = puzzle(18);
      const page = await open(p.hash);
      const [a, b] = p.open;
      await typeIn(page, a, "9");
      await typeIn(page, b, "8");
      const mine = expected(p, { [a]: "9", [b]: "8" });
      await page.click("#play");
      assert.equal(await pressed(page, "play"), "false");
      assert.deepEqual(await grid(page), expected(p), "editing shows the puzzle alone");
      await page.click("#play");
      assert.equal(await pressed(page, "play"), "true");
      assert.deepEqual(await grid(page), mine);
      await page.click("#solve");
      assert.deepEqual(await grid(page), p.answer.slice(10));
      assert.match(await statusText(page), /values were replaced; Undo brings them back/);
      await page.click("#undo");
      assert.deepEqual(await grid(page), mine);
      await page.done();
    });

    test("in play the arrows and Shift+Tab move among the open cells alone; editing, Tab reaches every field", async () => {
      const p = puzzle(31);
      const page = await open(p.hash);
      const reading = p.open;
      // Column by column, top to bottom.
      const columns = [...p.open].sort((a, b) => ((a - 10) % 4) - ((b - 10) % 4) || a - b);
      // Each key from a cell, and the cells it must visit pressed again and
      // again: on to the grid's last (or back to its first) open cell, where
      // it stays.
      const walks = [
        { key: "ArrowRight", from: reading[0], visits: [...reading.slice(1), reading.at(-1)] },
        { key: "ArrowLeft", from: reading.at(-1), visits: [...reading.slice(0, -1).reverse(), reading[0]] },
        { key: "ArrowDown", from: columns[0], visits: [...columns.slice(1), columns.at(-1)] },
        { key: "ArrowUp", from: columns.at(-1), visits: [...columns.slice(0, -1).reverse(), columns[0]] },
        { key: "Shift+Tab", from: reading.at(-1), visits: reading.slice(0, -1).reverse() },
      ];
      for (const w of walks) {
        await page.click(`#board input[aria-label="${cellName(w.from)}"]`);
        const seen = [];
        for (let n = 0; n < w.visits.length; ++n) {
          if (w.key === "Shift+Tab") await chord(page, ["Shift", "Tab"]); else await page.keyboard.press(w.key);
          seen.push(await focused(page));
        }
        assert.deepEqual(seen, w.visits.map(cellName), w.key);
      }
      // From a given, clicked, an arrow goes to the next open cell its way.
      const given = p.numbers.findIndex((n, i) => i >= 10 && n !== "0");
      await page.click(`#board input[aria-label="${cellName(given)}"]`);
      await page.keyboard.press("ArrowRight");
      assert.equal(await focused(page), cellName(reading.find((i) => i > given)));
      // Editing, every field is a stop again, the givens included.
      await page.click("#play");
      await page.click(`#board input[aria-label="row 1, column 1"]`);
      const stops = [];
      for (let k = 0; k < 5; ++k) {
        await page.keyboard.press("Tab");
        stops.push(await focused(page));
      }
      assert.deepEqual(stops, ["row 1, column 2", "row 1, column 3", "row 1, column 4", "row 1 target", "row 2, column 1"]);
      await page.keyboard.press("ArrowDown");
      assert.equal(await focused(page), "row 3, column 1");
      await page.done();
    });

    // Setting a puzzle: what the check must say, asked of the program.
    const check = (line) => {
      const n = nativeOutput(["--count"], line).trim();
      if (n === "0") return "no completion";
      if (n === "1") return `one completion, grade ${nativeOutput(["--grade"], line).trim()}`;
      return `${BigInt(n).toLocaleString("en-US")} completions`;
    };
    // The givens that could each go with the puzzle keeping one completion,
    // found by taking each away and counting.
    const spareByCounting = (line) => {
      const numbers = line.split(" ");
      if (nativeOutput(["--count"], line).trim() !== "1") return [];
      return numbers.map((n, i) => i).filter((i) => i >= 10 && numbers[i] !== "0" &&
        nativeOutput(["--count"], numbers.map((n, j) => (j === i ? "0" : n)).join(" ")).trim() === "1")
        .map(cellName);
    };
    // Sets field `i` to `text` as typing does (an input event), and returns
    // what the check says straight after, in the same task: its answer
    // never waits for a later frame.
    const setField = (page, i, text) => page.evaluate((i, text) => {
      const input = document.getElementById(`field-${i + 1}`);
      input.value = text;
      input.dispatchEvent(new Event("input", { bubbles: true }));
      return document.getElementById("puzzle-check").textContent;
    }, i, text);
    // Types `line` into a blank page, its cells first, then its targets;
    // returns what the check said after each target.
    async function typePuzzle(page, line) {
      const numbers = line.split(" ");
      for (let i = 10; i < 26; ++i) if (numbers[i] !== "0") await setField(page, i, numbers[i]);
      const said = [];
      for (let i = 0; i < 10; ++i) said.push(await setField(page, i, numbers[i]));
      return said;
    }
    // The cells whose spare mark is seen, each with its accessible description.
    const marks = (page) => page.$$eval("#board .cell input", (inputs) => inputs
      .filter((i) => getComputedStyle(i.parentElement.querySelector(".spare-mark")).visibility === "visible")
      .map((i) => ({
        name: i.getAttribute("aria-label"),
        description: (i.getAttribute("aria-describedby") ?? "").split(" ")
          .map((id) => document.getElementById(id)?.textContent ?? "").join(" "),
      })));
    const offered = (page) => page.$eval("#suggest", (e) => !e.hidden && e.offsetParent !== null);
    const checkText = (page) => page.$eval("#puzzle-check", (e) => e.textContent);
    const checkShown = (page) => page.$eval("#setter", (e) => e.getBoundingClientRect().height > 0);

    const made = nativeOutput(["--generate", "2", "--seed", "41"]).trim().split("\n").slice(1);
    const madeAnswer = nativeOutput(["--batch"], made[0] + "\n").trim().split(" ");
    const withGivens = made[0].split(" ").map((n, i) => ([10, 13, 15, 21].includes(i) ? madeAnswer[i] : n)).join(" ");
    const lessOne = made[1].split(" ");
    lessOne[lessOne.findIndex((n, i) => i >= 10 && n !== "0")] = "0";
    const setterCases = [
      { name: "no completion (rows add up to 16, columns to 17)", line: "4 4 4 5 4 4 4 4 4 4 " + Array(16).fill(0).join(" ") },
      { name: "the open grid", line: "16 19 20 20 24 20 18 17 21 19 " + Array(16).fill(0).join(" ") },
      { name: "two completions", line: "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9" },
      { name: "a made puzzle less a given", line: lessOne.join(" ") },
      { name: "a made puzzle, none to spare", line: made[0] },
      { name: "a made puzzle with givens from its completion", line: withGivens },
      { name: "a full grid", line: madeAnswer.join(" ") },
    ];
    test("the setter's check, spare marks and Suggest a given follow each keystroke as the program answers", async () => {
      const page = await open("");
      assert.equal(await page.$eval("#puzzle-check", (e) => `${e.getAttribute("role")}|${e.getAttribute("aria-label")}`),
                   "status|Puzzle check");
      let spareSeen = 0;
      for (const c of setterCases) {
        await page.click("#clear");
        const said = await typePuzzle(page, c.line);
        assert.deepEqual(said.slice(0, 9),
                         [9, 8, 7, 6, 5, 4, 3, 2, 1].map((n) => `${n} target${n === 1 ? "" : "s"} to type`), c.name);
        assert.equal(said[9], check(c.line), c.name);
        const spare = spareByCounting(c.line);
        spareSeen += spare.length;
        assert.deepEqual(await marks(page), spare.map((name) => ({ name, description: "spare" })), c.name);
        assert.equal(await offered(page), /^[\d,]+ completions$/.test(said[9]), c.name);
      }
      assert.ok(spareSeen > 16, "a case besides the full grid has spare givens");
      // A field that cannot be read, then mended; a real keystroke that
      // takes a target away.
      assert.equal(await setField(page, 12, "x"), "1 field to correct");
      assert.deepEqual(await marks(page), []);
      assert.equal(await setField(page, 12, madeAnswer[12]), check(madeAnswer.join(" ")));
      await page.click("#field-1");
      await page.keyboard.press("End");
      for (const _ of madeAnswer[0]) await page.keyboard.press("Backspace");
      assert.equal(await checkText(page), "1 target to type");
      await page.done();
    });

    test("the check and its marks are for setting: a puzzle being played shows neither", async () => {
      const page = await open("#" + withGivens.split(" ").map((n, i) => (i >= 10 && n === "0" ? "" : n)).join(","));
      assert.equal(await pressed(page, "play"), "true");
      assert.equal(await checkText(page), "");
      assert.equal(await checkShown(page), false, "no empty line where the check would stand");
      assert.deepEqual(await marks(page), []);
      await page.click("#play");
      assert.equal(await checkText(page), check(withGivens));
      assert.equal(await checkShown(page), true);
      assert.deepEqual((await marks(page)).map((m) => m.name), spareByCounting(withGivens));
      if (kind.name === "chromium") {
        await page.screenshot({ path: join(screenshots, "setter.png"), fullPage: true });
        await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2 });
        await page.screenshot({ path: join(screenshots, "setter-phone.png"), fullPage: true });
      }
      assert.deepEqual(await page.evaluate(async (source) => {
        window.eval(source);
        return (await window.axe.run()).violations.map((v) => `${v.id}: ${v.help}`);
      }, axeSource), []);
      await page.done();
    });

    test("Suggest a given adds the program's suggestion as one step that Undo takes back", async () => {
      const page = await open("");
      for (const c of setterCases.filter((c) => /completions$/.test(check(c.line)))) {
        await page.click("#clear");
        await typePuzzle(page, c.line);
        const before = await values(page);
        const [, r, col, value] = /^row (\d), column (\d) is ([1-9])$/.exec(nativeOutput(["--suggest"], c.line).trim());
        const i = 10 + (Number(r) - 1) * 4 + Number(col) - 1;
        await page.click("#suggest");
        const after = [...before];
        after[i] = value;
        assert.deepEqual(await values(page), after, c.name);
        assert.equal(await statusText(page), `Suggested: row ${r}, column ${col} is ${value}. Undo takes it back.`);
        const next = c.line.split(" ").map((n, j) => (j === i ? value : n)).join(" ");
        assert.equal(await checkText(page), check(next), c.name);
        await page.click("#undo");
        assert.deepEqual(await values(page), before, c.name);
        assert.equal(await checkText(page), check(c.line), c.name);
        await page.click("#redo");
        assert.deepEqual(await values(page), after, c.name);
      }
      await page.done();
    });

    test("Today's puzzle is the program's for the local date as seed, medium whatever the Difficulty menu says", async () => {
      // 20:00 UTC on 4 March 2026 is already 5 March in Auckland: the local
      // date is the one that counts.
      const setup = () => {
        const fixed = Date.UTC(2026, 2, 4, 20, 0, 0);
        const RealDate = Date;
        window.Date = class extends RealDate {
          constructor(...args) { super(...(args.length > 0 ? args : [fixed])); }
          static now() { return fixed; }
        };
      };
      const page = await open("", { setup, timezone: "Pacific/Auckland" });
      const seed = "20260305";
      const level = "medium";
      assert.equal(await page.$eval("#today", (e) => e.textContent), "Today's puzzle (medium)");
      for (const choice of ["", "hard", "beyond"]) {
        await page.select("#difficulty", choice);
        await page.click("#today");
        const line = nativeOutput(["--generate", "1", "--seed", seed, "--difficulty", level]).trim().split("\n")[1];
        assert.deepEqual(await values(page), line.split(" ").map((n, i) => (i >= 10 && n === "0" ? "" : n)));
        assert.equal(await statusText(page), `Today's puzzle for 2026-03-05, ${level}. Type your answers in the open cells.`);
        assert.equal(await pressed(page, "play"), "true");
        assert.equal(await page.$eval("#undo", (e) => e.disabled), true, "a new history");
      }
      await page.done();
    });
  });
}
