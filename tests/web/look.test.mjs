// How the page looks, in Debian's Chromium and in Debian's Firefox ESR: the
// board laid out as a puzzle, marks told apart without colour, axe-core on
// a table of states in the light and the dark scheme, the print sheet, and
// screenshots of each for people to look at (in SUMGRID_SCREENSHOTS; a
// Firefox one carries "-firefox" in its name).
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, describe } from "node:test";
import { pathToFileURL } from "node:url";

import { axeSource, chosenBrowsers, launchBrowser, nativeOutput, openPage, pageDir, part, pdfPages, screenshots, settled, test, worked } from "./support.mjs";

const pageUrl = pathToFileURL(join(pageDir, "index.html")).href;

// Chromium emulates media features and print media tab by tab; Firefox is
// told the scheme at launch and runs one browser for each.
const browsers = chosenBrowsers([
  { name: "chromium", suffix: "", emulatesMedia: true },
  { name: "firefox", suffix: "-firefox", emulatesMedia: false },
]);
const desktop = { width: 1280, height: 900 };
const phone = { width: 390, height: 844 };

// A puzzle from the program to play, and its first completion.
const line = nativeOutput(["--generate", "1", "--seed", "14"]).trim().split("\n")[1];
const numbers = line.split(" ");
const answer = nativeOutput(["--batch"], line + "\n").trim().split(" ");
const openCells = numbers.map((n, i) => i).filter((i) => i >= 10 && numbers[i] === "0");
const linkTo = (text) => "#" + text.split(" ").map((n, i) => (i >= 10 && n === "0" ? "" : n)).join(",");
const cellName = (i) => `row ${Math.floor((i - 10) / 4) + 1}, column ${((i - 10) % 4) + 1}`;

async function typeIn(page, i, digit) {
  await page.click(`#board input[aria-label="${cellName(i)}"]`);
  await page.keyboard.press(digit);
}
// Mid-play: two right values, notes in three cells, then a hint, which
// while playing puts its value in and marks its cell and line.
async function midPlay(page) {
  const [a, b, c, d, e] = openCells;
  await typeIn(page, c, answer[c]);
  await typeIn(page, e, answer[e]);
  await page.click("#notes");
  for (const [cell, digits] of [[a, "257"], [b, "38"], [d, "1469"]]) {
    for (const digit of digits) await typeIn(page, cell, digit);
  }
  await page.click("#notes");
  await page.click("#hint");
}
async function walkTwoSteps(page) {
  await page.click("#explain");
  await page.click("#walk-next");
}
// A linked puzzle opens ready to play; Play leaves play for editing, where
// the setter's check marks the givens the puzzle could do without.
async function edit(page) {
  await page.click("#play");
}
async function listCompletions(page) {
  await page.click("#all");
  await settled(page);
}

// The states axe-core checks, each reached from a fresh tab on `hash` by
// `act`. `shows` are selectors the state must match, so that a state the
// page did not reach fails instead of passing unchecked; `shot` names its
// screenshot. A new state is one more row.
const states = [
  { name: "the empty page", hash: "", act: async () => {}, shows: ["#board input[placeholder]"], shot: "empty" },
  { name: "mid-play, notes shown and a hint marked", hash: linkTo(line), act: midPlay,
    shows: [".slot.hinted", ".notes span:not(:empty)", "input[data-kind='played']"], shot: "mid-play-notes" },
  { name: "the completions listed", hash: linkTo(worked), act: listCompletions,
    shows: ["#completions:not([hidden]) table"], shot: "completions" },
  { name: "the empty page, dark", scheme: "dark", hash: "", act: async () => {}, shows: ["#board"] },
  { name: "mid-play, dark", scheme: "dark", hash: linkTo(line), act: midPlay,
    shows: [".slot.hinted", ".notes span:not(:empty)"], shot: "dark" },
  { name: "the completions listed, dark", scheme: "dark", hash: linkTo(worked), act: listCompletions,
    shows: ["#completions:not([hidden]) table"], shot: "completions-dark" },
  { name: "the walk-through open, two steps in", hash: linkTo(worked), act: walkTwoSteps,
    shows: ["#walkthrough:not([hidden])", ".slot.walk-cell", ".slot.walk-line"], shot: "walk-through" },
  { name: "the walk-through open, dark", scheme: "dark", hash: linkTo(worked), act: walkTwoSteps,
    shows: ["#walkthrough:not([hidden])", ".slot.walk-cell"] },
  { name: "a full grid's spare givens marked while editing", hash: linkTo(answer.join(" ")), act: edit,
    shows: [".slot.spare", "#puzzle-check:not(:empty)"], shot: "spare" },
  { name: "spare givens marked, dark", scheme: "dark", hash: linkTo(answer.join(" ")), act: edit,
    shows: [".slot.spare"] },
  { name: "mid-play on a phone", viewport: phone, hash: linkTo(line), act: midPlay,
    shows: [".slot.hinted", ".notes span:not(:empty)"], shot: "phone" },
  { name: "mid-play on a phone, dark", scheme: "dark", viewport: phone, hash: linkTo(line), act: midPlay,
    shows: [".slot.hinted"], shot: "phone-dark" },
];

// axe-core's violations on the page as it stands, one line each.
async function axe(page) {
  return page.evaluate(async (source) => {
    window.eval(source);
    const { violations } = await window.axe.run();
    return violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(" ")).join("; ")})`);
  }, axeSource);
}
// Whether the page's background is dark: the mean of its channels.
const darkBackground = (page) => page.evaluate(() => {
  const rgb = getComputedStyle(document.documentElement).backgroundColor.match(/\d+/g).slice(0, 3).map(Number);
  return rgb.reduce((s, v) => s + v, 0) / 3 < 128;
});
const box = (page, name) => page.$eval(`#board input[aria-label="${name}"]`, (e) => {
  const r = e.getBoundingClientRect();
  return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height };
});

for (const kind of browsers) {
  describe(kind.name, () => {
    const launched = {};
    after(async () => { for (const b of Object.values(launched)) await (await b).close(); });
    const browserFor = (scheme) => {
      const key = kind.emulatesMedia ? "light" : scheme;
      launched[key] ??= launchBrowser(kind.name, kind.emulatesMedia ? undefined : scheme);
      return launched[key];
    };
    // A tab in a context of its own in `scheme`, at `viewport`, on `hash`, ready.
    // `setup` runs in the page before its own script.
    async function open(hash, { scheme = "light", viewport = desktop, setup } = {}) {
      return openPage(await browserFor(scheme), pageUrl + hash,
                      { viewport, setup, scheme: kind.emulatesMedia ? scheme : undefined });
    }
    const shoot = (page, name, options = { fullPage: true }) =>
      page.screenshot({ path: join(screenshots, `${name}${kind.suffix}.png`), ...options });

    part("axe");
    describe("axe-core finds nothing wrong", () => {
      for (const state of states) {
        test(state.name, async () => {
          const page = await open(state.hash, state);
          await state.act(page);
          for (const selector of state.shows) assert.ok(await page.$(selector), `the page shows ${selector}`);
          assert.equal(await darkBackground(page), state.scheme === "dark", "the page follows the scheme");
          assert.deepEqual(await axe(page), []);
          if (state.shot === "mid-play-notes") {
            // The app alone, the picture for the README.
            await (await page.$("#app")).screenshot({ path: join(screenshots, `${state.shot}${kind.suffix}.png`) });
          } else if (state.shot) {
            await shoot(page, state.shot);
          }
          await page.done();
        });
      }
    });

    part("layout");
    // Each target where its line ends: a row's at the right of the row, a
    // column's under the column, the main diagonal's past the grid's
    // bottom-right corner, the anti-diagonal's past its bottom-left; every
    // field large enough to tap, and the board within the screen.
    for (const viewport of [desktop, phone]) {
      test(`at ${viewport.width} px each target sits where its line ends`, async () => {
        const page = await open(linkTo(worked), { viewport });
        const cells = [];
        for (let r = 0; r < 4; ++r) {
          cells.push([]);
          for (let c = 0; c < 4; ++c) cells[r].push(await box(page, `row ${r + 1}, column ${c + 1}`));
        }
        const middle = (b) => [(b.left + b.right) / 2, (b.top + b.bottom) / 2];
        for (let k = 0; k < 4; ++k) {
          const row = await box(page, `row ${k + 1} target`);
          assert.ok(row.left >= cells[k][3].right, `row ${k + 1}'s target is at its right`);
          assert.ok(middle(row)[1] > cells[k][3].top && middle(row)[1] < cells[k][3].bottom, `beside row ${k + 1}`);
          const column = await box(page, `column ${k + 1} target`);
          assert.ok(column.top >= cells[3][k].bottom, `column ${k + 1}'s target is under it`);
          assert.ok(middle(column)[0] > cells[3][k].left && middle(column)[0] < cells[3][k].right,
                    `under column ${k + 1}`);
        }
        const main = await box(page, "main diagonal target");
        assert.ok(main.left >= cells[3][3].right && main.top >= cells[3][3].bottom, "main diagonal at bottom right");
        const anti = await box(page, "anti-diagonal target");
        assert.ok(anti.right <= cells[3][0].left && anti.top >= cells[3][0].bottom, "anti-diagonal at bottom left");
        // The arrows by the diagonals' targets point along their diagonals.
        const arrows = await page.$$eval(".slot.target", (slots) => slots
          .map((s) => [s.querySelector("input").getAttribute("aria-label"), getComputedStyle(s, "::after").content])
          .filter(([, content]) => content !== "none" && content !== "normal"));
        assert.deepEqual(Object.fromEntries(arrows),
                         { "main diagonal target": '"↘"', "anti-diagonal target": '"↙"' });
        if (viewport === phone) {
          for (const name of await page.$$eval("#board input", (all) => all.map((i) => i.getAttribute("aria-label")))) {
            const b = await box(page, name);
            assert.ok(b.width >= 44 && b.height >= 44, `${name} is ${b.width} x ${b.height} px`);
            assert.ok(b.right <= viewport.width, `${name} is on screen`);
          }
          assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= viewport.width);
        }
        await page.done();
      });
    }

    // What tells a cell's value and marks apart with colour taken away:
    // each kind of value and each mark must differ from the others in
    // weight, slant, outline, decoration or corner glyph, and the glyph
    // must not stand in the way of a tap.
    test("values and marks differ by more than colour", async () => {
      const page = await open(linkTo(line));
      const [a] = openCells;
      await typeIn(page, a, answer[a]);
      const given = numbers.findIndex((n, i) => i >= 10 && n !== "0");
      const looks = [
        { name: "given", cell: given },
        { name: "played", cell: a },
        // A spare mark belongs on a given, the others on the player's value.
        { name: "spare", cell: given, mark: "spare" },
        ...["hinted", "walk-cell", "walk-line", "wrong"].map((mark) => ({ name: mark, cell: a, mark })),
      ];
      const seen = new Map();
      for (const look of looks) {
        const input = await page.$(`#board input[aria-label="${cellName(look.cell)}"]`);
        const { shape, corner } = await input.evaluate((e, mark) => {
          const slot = e.parentElement;
          if (mark) slot.classList.add(mark);
          e.blur();
          const s = getComputedStyle(e);
          const r = e.getBoundingClientRect();
          return {
            shape: [s.fontWeight, s.fontStyle, s.outlineStyle, s.outlineWidth, s.textDecorationLine,
                    s.textDecorationStyle, getComputedStyle(slot, "::before").content].join(" "),
            corner: [r.left + 5, r.top + 5],
          };
        }, look.mark ?? null);
        assert.ok(!seen.has(shape), `${look.name} looks like ${seen.get(shape)} without colour: ${shape}`);
        seen.set(shape, look.name);
        // A tap on the corner's glyph is a tap on the field.
        await page.mouse.click(...corner);
        assert.ok(await input.evaluate((e) => document.activeElement === e), `a tap on ${look.name}'s corner`);
        if (look.mark) await input.evaluate((e, mark) => e.parentElement.classList.remove(mark), look.mark);
      }
      await page.done();
    });

    // Print's sheet of four puzzles: a page of puzzles and one of answers,
    // saved as PDF; where the browser can emulate print media, as a picture
    // too.
    test("the print sheet, as PDF and as a picture", async () => {
      // No print dialogue: the sheet is printed to PDF here.
      const page = await open("", { setup: () => { window.print = () => {}; } });
      await page.type("#seed", "9");
      await page.$eval("#sheet-count", (e) => { e.value = ""; });
      await page.type("#sheet-count", "4");
      await page.click("#print");
      await settled(page);
      const pdf = Buffer.from(await page.pdf({ format: "A4" }));
      writeFileSync(join(screenshots, `sheet${kind.suffix}.pdf`), pdf);
      assert.equal(pdfPages(pdf), 2, "a page of puzzles, a page of answers");
      if (kind.emulatesMedia) {
        await page.emulateMediaType("print");
        await page.setViewport({ width: 794, height: 1123 });
        assert.equal(await page.$eval("main", (e) => getComputedStyle(e).display), "none");
        await shoot(page, "sheet");
      }
      await page.done();
    });
  });
}
