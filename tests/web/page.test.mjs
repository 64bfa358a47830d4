// The page, opened from its file in Debian's Chromium or Firefox ESR: typed
// by keyboard, solved, counted, played, pasted, shared by its URL, printed,
// checked by axe-core, and photographed for people to look at.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { basename, extname, join } from "node:path";
import { after, before, describe } from "node:test";
import { pathToFileURL } from "node:url";

import { axeSource, launchBrowser, native, nativeOutput, pageDir, part, pdfPages, screenshots, settled, test, worked } from "./support.mjs";

const pageUrl = pathToFileURL(join(pageDir, "index.html")).href;

// The fields in the program's input order, by their accessible names.
const fieldNames = [
  "column 1 target", "column 2 target", "column 3 target", "column 4 target",
  "main diagonal target", "anti-diagonal target",
  "row 1 target", "row 2 target", "row 3 target", "row 4 target",
];
for (let r = 1; r <= 4; ++r) for (let c = 1; c <= 4; ++c) fieldNames.push(`row ${r}, column ${c}`);

// The browser the file runs in: Debian's Chromium, or with
// SUMGRID_BROWSER=firefox Debian's Firefox ESR (the web.page.firefox.*
// tests), so that what a person does on the page is checked in both.
const firefox = process.env.SUMGRID_BROWSER === "firefox";
let browser;
before(async () => {
  browser = await launchBrowser(firefox ? "firefox" : "chromium");
});
after(async () => browser?.close());

// A new tab on the page at `url` (its file unless given) with `hash`, ready
// to type into; window.print() only counts its calls, so that Print can be
// tested without a dialogue. Each tab has a browser context of its own, so
// that the progress one test stores is not found by another.
async function open(hash = "", url = pageUrl, setup = () => {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const closePage = page.close.bind(page);
  page.close = async () => {
    await closePage();
    await context.close();
  };
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  page.problems = problems;
  page.requested = [];
  page.on("request", (request) => page.requested.push(request.url()));
  await page.evaluateOnNewDocument(() => {
    window.printCalls = 0;
    window.print = () => { window.printCalls += 1; };
  });
  await page.evaluateOnNewDocument(setup);
  await page.goto(url + hash);
  await page.waitForFunction(() => document.documentElement.dataset.ready === "yes");
  return page;
}
const field = (page, name) => page.$(`#board input[aria-label="${name}"]`);
async function values(page) {
  return page.$$eval("#board input", (inputs, names) =>
    names.map((n) => inputs.find((i) => i.getAttribute("aria-label") === n).value), fieldNames);
}
// `text` pasted into the page, as a person's Ctrl+V hands it over. Firefox
// leaves out the clipboardData given to a script's ClipboardEvent, so the
// event carries it as its own property, which both browsers then read.
const paste = (page, text) => page.evaluate((t) => {
  const data = new DataTransfer();
  data.setData("text/plain", t);
  const event = new ClipboardEvent("paste", { bubbles: true, cancelable: true });
  Object.defineProperty(event, "clipboardData", { value: data });
  document.dispatchEvent(event);
}, text);
// A completion's sixteen numbers in reading order, from the program's four
// rows "a | b | c | d | ".
const numbersOf = (rows) => rows.match(/\d+/g).join(" ");
const statusText = (page) => page.$eval("#status", (e) => e.textContent);
async function axe(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => (await window.axe.run()).violations.map((v) => `${v.id}: ${v.help}`));
}
// The first completion the program gives, as 26 numbers.
const solution = (line) => nativeOutput(["--batch"], line + "\n").trim().split(" ");

// A static HTTP server for the page's folder, with `documents` (name to
// HTML) beside its files; gives its address.
async function serve(documents = {}) {
  const types = { ".html": "text/html", ".css": "text/css", ".js": "text/javascript",
                  ".mjs": "text/javascript", ".svg": "image/svg+xml",
                  ".webmanifest": "application/manifest+json" };
  const server = createServer((request, response) => {
    const name = basename(new URL(request.url, "http://localhost").pathname) || "index.html";
    try {
      const body = documents[name] ?? readFileSync(join(pageDir, name));
      response.writeHead(200, { "content-type": types[extname(name)] ?? "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  // Chromium keeps its connections open after the tab has closed, and
  // close() would wait for them.
  const close = () => new Promise((done) => {
    server.close(done);
    server.closeAllConnections();
  });
  return { url: `http://127.0.0.1:${server.address().port}`, close };
}

// Loading, typing, solving, bad fields and sharing.
part("typing");
describe("the page's files", () => {
  test("everything the page loads is in its folder, 160 KB at most", async (t) => {
    // Served, as the page is put on line: Firefox tells of no request for a
    // file: URL, and both browsers tell of every request made over HTTP.
    const server = await serve();
    t.after(server.close);
    const page = await open("", `${server.url}/index.html`);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // The WebAssembly comes from a data: URL inside the page's script;
    // favicon.ico is the browser looking for an icon the page never names.
    const loaded = page.requested.filter((url) => !url.startsWith("data:") && url !== `${server.url}/favicon.ico`);
    const names = loaded.map((url) => {
      const name = url.slice(server.url.length + 1).split("#")[0];
      assert.ok(url.startsWith(server.url + "/") && /^[^/?]+$/.test(name),
                `${url.slice(0, 80)} is not in the page's folder`);
      return name;
    });
    // The app's manifest, icon and service worker are fetched as the browser
    // sees fit (the service worker keeps them all): each counts, asked for
    // in this run or not.
    const core = ["index.html", "page.css", "page.js", "sumgrid-page.js"];
    const app = ["icon.svg", "manifest.webmanifest", "sw.js"];
    for (const name of core) assert.ok(names.includes(name), `${name} is loaded`);
    for (const name of names) assert.ok(core.includes(name) || app.includes(name), `${name} is one of the page's files`);
    const bytes = [...core, ...app].reduce((sum, name) => sum + statSync(join(pageDir, name)).size, 0);
    assert.ok(bytes <= 160_000, `the page loads ${bytes} bytes`);
    await page.close();
  });
});

describe("served", () => {
  test("from a static HTTP server the page works as from its file", async () => {
    const server = await serve();
    const page = await browser.newPage();
    await page.goto(`${server.url}/index.html#${worked.split(" ").join(",")}`);
    await page.waitForFunction(() => document.documentElement.dataset.ready === "yes");
    await page.click("#solve");
    assert.deepEqual(await values(page), solution(worked));
    await page.close();
    await server.close();
  });

  test("sumgrid.mjs imported by a page answers as the program, the open grid's 143,142 completions too", async () => {
    // The module compiles its WebAssembly synchronously, which a browser
    // allows on a page's main thread only for a small enough binary; and its
    // memory must grow past 16 MiB for --all on the open grid.
    const open = "16 19 20 20 24 20 18 17 21 19 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
    const server = await serve({ "module.html": `<!doctype html><script type="module">
      import * as sumgrid from "./sumgrid.mjs";
      const digest = async (text) => [...new Uint8Array(await crypto.subtle.digest("SHA-256",
        new TextEncoder().encode(text)))].map((b) => b.toString(16).padStart(2, "0")).join("");
      try {
        window.answers = { solved: sumgrid.format("solve", sumgrid.solve(${JSON.stringify(worked)})),
                           listed: await digest(sumgrid.format("all", sumgrid.all(${JSON.stringify(open)}))) };
      } catch (error) {
        window.answers = { error: String(error) };
      }
    </script>` });
    const page = await browser.newPage();
    const problems = [];
    page.on("pageerror", (error) => problems.push(error.message));
    page.on("console", (message) => problems.push(message.text()));
    await page.goto(`${server.url}/module.html`);
    await page.waitForFunction(() => window.answers !== undefined, { timeout: 60_000 });
    const answers = await page.evaluate(() => window.answers);
    const listed = nativeOutput(["--all"], open + "\n");
    assert.deepEqual(answers, {
      solved: nativeOutput([], worked + "\n"),
      listed: createHash("sha256").update(listed).digest("hex"),
    });
    assert.deepEqual(problems.filter((p) => !/favicon|404/.test(p)), []);
    await page.close();
    await server.close();
  });
});

describe("typing and solving", () => {
  test("the worked example typed by keyboard, then Solve and Count", async () => {
    const page = await open();
    assert.deepEqual(await axe(page), []);
    // Tab walks the fields in reading order: each row's cells and target,
    // then the anti-diagonal's target, the column targets, the main diagonal's.
    const numbers = worked.split(" ");
    const reading = [];
    for (let r = 0; r < 4; ++r) {
      for (let c = 0; c < 4; ++c) reading.push(numbers[10 + r * 4 + c]);
      reading.push(numbers[6 + r]);
    }
    reading.push(numbers[5], numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]);
    // Open cells are left empty, but for the first, typed as 0.
    await (await field(page, "row 1, column 1")).focus();
    let zeros = 0;
    for (const n of reading) {
      if (n !== "0" || zeros++ === 0) await page.keyboard.type(n);
      await page.keyboard.press("Tab");
    }
    const firstOpen = numbers.indexOf("0", 10);
    const typed = await values(page);
    assert.deepEqual(typed, numbers.map((n, i) => (i >= 10 && n === "0" && i !== firstOpen ? "" : n)));

    // Solve, by the keyboard alone: focus reaches the button, Enter presses it.
    await page.focus("#solve");
    await page.keyboard.press("Enter");
    assert.deepEqual(await values(page), solution(worked));
    const kinds = await page.$$eval("#board .cell input", (inputs) => inputs.map((i) => i.dataset.kind));
    const openCount = numbers.slice(10).filter((n) => n === "0").length;
    assert.equal(kinds.filter((k) => k === "solved").length, openCount, "the filled cells are shown apart");
    await page.screenshot({ path: join(screenshots, "solved.png"), fullPage: true });

    await page.click("#count");
    const count = nativeOutput(["--count"], worked).trim();
    assert.equal(await statusText(page), `${count} completions.`);
    assert.deepEqual(await axe(page), []);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("All lists the completions a page at a time, with their number", async () => {
    const empty = "16 19 20 20 24 20 18 17 21 19 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
    const page = await open("#" + empty.split(" ").map((n, i) => (i >= 10 ? "" : n)).join(","));
    await page.click("#all");
    await settled(page);
    const expected = nativeOutput(["--all", "--max", "12"], empty).replace(/\n$/, "").split("\n\n").map(numbersOf);
    const total = nativeOutput(["--count"], empty).trim();
    const shown = () => page.$$eval("#completions-grids table",
      (grids) => grids.map((t) => [...t.querySelectorAll("td")].map((c) => c.textContent).join(" ")));
    assert.deepEqual(await shown(), expected.slice(0, 6));
    // Large numbers are grouped by threes.
    const withCommas = BigInt(total).toLocaleString("en-US");
    assert.ok(withCommas.includes(","));
    assert.equal(await page.$eval("#completions-range", (e) => e.textContent),
                 `Completions 1 to 6 of ${withCommas}.`);
    assert.equal(await statusText(page), `${withCommas} completions, listed below.`);
    // The button that cannot act looks it, unlike the one that can; a
    // dashed frame, which reads as a box to fill, is no sign of it.
    const look = (id) => page.$eval(id, (e) => ({ disabled: e.disabled,
      ...(({ cursor, borderTopStyle, borderTopColor, color }) =>
        ({ cursor, borderTopStyle, borderTopColor, color }))(getComputedStyle(e)) }));
    const previous = await look("#previous-page");
    const next = await look("#next-page");
    assert.equal(previous.disabled, true);
    assert.equal(next.disabled, false);
    assert.equal(previous.cursor, "not-allowed");
    assert.notEqual(previous.borderTopColor, next.borderTopColor);
    assert.notEqual(previous.color, next.color);
    assert.notEqual(previous.borderTopStyle, "dashed");
    await page.click("#next-page");
    await settled(page);
    assert.deepEqual(await shown(), expected.slice(6, 12));
    // Solve says the completion it shows is one of many.
    await page.click("#solve");
    assert.equal(await statusText(page),
                 `Solved: the open cells hold the first of its ${withCommas} completions (All lists them).`);
    await page.close();
  });

  test("the Page field jumps to a page of the completions, and says so when there is no such page", async () => {
    const empty = "16 19 20 20 24 20 18 17 21 19 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
    const page = await open("#" + empty.split(" ").map((n, i) => (i >= 10 ? "" : n)).join(","));
    await page.click("#all");
    await settled(page);
    const all = nativeOutput(["--all"], empty).replace(/\n$/, "").split("\n\n").map(numbersOf);
    const pages = Math.ceil(all.length / 6);
    const shown = () => page.$$eval("#completions-grids table",
      (grids) => grids.map((t) => [...t.querySelectorAll("td")].map((c) => c.textContent).join(" ")));
    const range = () => page.$eval("#completions-range", (e) => e.textContent);
    const error = () => page.$eval("#page-error", (e) => e.textContent);
    const typePage = async (text) => {
      await page.click("#page-number", { count: 3 });
      await page.keyboard.press("Backspace");
      await page.keyboard.type(text);
    };
    assert.equal(await page.$eval("#page-number", (e) => e.value), "1");
    // By Go, by Enter, the last page too; each shows its grids and range.
    const jumps = [
      { text: "4", by: "go", page: 4 },
      { text: String(pages), by: "enter", page: pages },
      { text: " 2 ", by: "enter", page: 2 },
    ];
    for (const j of jumps) {
      await typePage(j.text);
      if (j.by === "go") await page.click("#go-page"); else await page.keyboard.press("Enter");
      await settled(page);
      const first = (j.page - 1) * 6;
      assert.deepEqual(await shown(), all.slice(first, first + 6), j.text);
      const total = all.length.toLocaleString("en-US");
      const last = Math.min(first + 6, all.length);
      assert.equal(await range(), `Completions ${(first + 1).toLocaleString("en-US")} to ${last.toLocaleString("en-US")} of ${total}.`);
      assert.equal(await error(), "");
      assert.equal(await page.$eval("#page-number", (e) => e.value), String(j.page));
    }
    // A page that is not in the list: one line saying so, and the page shown stays.
    const grouped = pages.toLocaleString("en-US");
    const wrong = [
      { text: "0", says: `Page 0 is not in the list: type 1 to ${grouped}.` },
      { text: String(pages + 1), says: `Page ${pages + 1} is not in the list: type 1 to ${grouped}.` },
      { text: "2.5", says: `Page 2.5 is not in the list: type 1 to ${grouped}.` },
      { text: "", says: `Page: type 1 to ${grouped}.` },
    ];
    for (const w of wrong) {
      await typePage(w.text);
      await page.click("#go-page");
      assert.equal(await error(), w.says, w.text);
      assert.equal(await page.$eval("#page-number", (e) => e.getAttribute("aria-invalid")), "true");
      assert.deepEqual(await shown(), all.slice(6, 12));
    }
    await page.close();
  });
});

// The page's script carries its own copy of the WebAssembly, and in a
// browser it copies ASCII text across by hand rather than through
// TextEncoder and TextDecoder: its answers must still be the program's,
// whatever the text.
describe("the page's WebAssembly", () => {
  test("answers as the program does, for ASCII text and for text that is not", async () => {
    const page = await open();
    const lines = nativeOutput(["--generate", "300", "--seed", "5"]).trim().split("\n").slice(1);
    lines.push(worked, `  ${worked}  `, "1 2 3");
    const answers = await page.evaluate(async (lines) => {
      const api = sumgridApi(await createSumgridWasm());
      const attempt = (call) => {
        try {
          return call();
        } catch (error) {
          return `${error.name}: ${error.message}`;
        }
      };
      return {
        solved: lines.map((line) => attempt(() => api.solve(line))),
        counted: lines.map((line) => attempt(() => api.count(line))),
        accented: attempt(() => api.solve(`é ${lines[0]}`)),
        badMax: attempt(() => api.all(lines[0], "5½")),
      };
    }, lines);
    const batch = (args) => native(["--batch", ...args], lines.join("\n") + "\n").stdout.trim().split("\n");
    const errorLine = /^SumgridError: sumgrid: line 1: input number 4 /;
    assert.deepEqual(answers.solved.map((a) => a.replace(/^SumgridError: .*/, "error")), batch([]));
    assert.deepEqual(answers.counted.map((a) => a.replace(/^SumgridError: .*/, "error")), batch(["--count"]));
    assert.match(answers.solved.at(-1), errorLine);
    const accented = native(["--batch"], `é ${lines[0]}\n`).stderr.trim();
    assert.equal(answers.accented, `SumgridError: ${accented}`);
    assert.ok(answers.badMax.startsWith("SumgridError: sumgrid: --max: '5½' "), answers.badMax);
    await page.close();
  });
});

describe("bad fields", () => {
  test("each bad field is marked, named once with what is wrong, and nothing typed is lost", async () => {
    const page = await open("#" + worked.split(" ").join(","));
    // A link opens its puzzle to be played; editing it is chosen by Play.
    assert.equal(await page.$eval("#play", (e) => e.getAttribute("aria-pressed")), "true");
    await page.click("#play");
    assert.equal(await page.$eval("#play", (e) => e.getAttribute("aria-pressed")), "false");
    // Each message says once, after the field's name, what is wrong.
    const cases = [
      { name: "row 4, column 2", text: "five", said: '"five" is not a whole number' },
      { name: "row 2 target", text: "4294967312",
        said: '"4294967312" is outside the range -2147483648 to 2147483647' },
      { name: "column 3 target", text: "" },
    ];
    for (const c of cases) {
      const input = await field(page, c.name);
      await input.click({ count: 3 });
      await page.keyboard.press("Backspace");
      if (c.text) await page.keyboard.type(c.text);
    }
    await page.click("#solve");
    assert.match(await statusText(page), /cannot be read/);
    const messages = await page.$$eval("#field-errors li", (items) => items.map((i) => i.textContent));
    assert.equal(messages.length, cases.length);
    for (const c of cases) {
      const input = await field(page, c.name);
      const state = await input.evaluate((e) => ({
        value: e.value,
        invalid: e.getAttribute("aria-invalid"),
        mark: e.parentElement.querySelector(".mark").textContent,
        message: document.getElementById(e.getAttribute("aria-describedby"))?.textContent,
      }));
      assert.equal(state.value, c.text, "what was typed stays");
      assert.equal(state.invalid, "true");
      assert.equal(state.mark, "!");
      const label = c.name[0].toUpperCase() + c.name.slice(1);
      if (c.text === "") {
        assert.match(state.message, new RegExp(`^${label}: .* is empty`));
        continue;
      }
      assert.equal(state.message, `${label}: ${c.said[0].toUpperCase()}${c.said.slice(1)}.`);
    }
    assert.deepEqual(await axe(page), []);
    await page.close();
  });
});

describe("sharing", () => {
  test("pasting a puzzle fills every field; the fragment carries it; Back and Forward", async () => {
    const page = await open();
    const made = nativeOutput(["--generate", "2", "--seed", "3"]).trim().split("\n").slice(1);
    const shown = (line) => line.split(" ").map((n, i) => (i >= 10 && n === "0" ? "" : n));
    await paste(page, made[0]);
    assert.deepEqual(await values(page), shown(made[0]));
    await paste(page, made[1].replace(/ /g, "\n"));
    assert.deepEqual(await values(page), shown(made[1]));
    const url = page.url();
    assert.equal(new URL(url).hash, "#" + shown(made[1]).join(","));
    await page.goBack();
    assert.deepEqual(await values(page), shown(made[0]));
    await page.goForward();
    assert.deepEqual(await values(page), shown(made[1]));

    // The link opens the same puzzle in a new tab.
    const other = await open(new URL(url).hash);
    assert.deepEqual(await values(other), shown(made[1]));
    await other.close();
    await page.close();
  });
});

// Play, hints, printing, the phone, and what follows an edit.
part("playing");
describe("play", () => {
  test("New gives the program's puzzle for the seed; sums and marks follow the typing", async () => {
    const page = await open();
    await page.type("#seed", "42");
    await page.click("#new");
    const line = nativeOutput(["--generate", "1", "--seed", "42"]).trim().split("\n")[1];
    const puzzle = line.split(" ");
    assert.deepEqual(await values(page), puzzle.map((n, i) => (i >= 10 && n === "0" ? "" : n)));
    assert.equal(await page.$eval("#seed", (e) => e.value), "42");
    assert.equal(await page.$eval("#play", (e) => e.getAttribute("aria-pressed")), "true");

    const answer = solution(line);
    const openCells = puzzle.map((n, i) => i).filter((i) => i >= 10 && puzzle[i] === "0");
    const sumOf = (t) => page.$eval(`#sum-${t + 1}`, (e) => e.textContent.replace(/\s+/g, " "));
    // The first row, filled right: its sum meets the target and says so.
    const cellsOfRow1 = [10, 11, 12, 13];
    for (const i of cellsOfRow1.filter((i) => openCells.includes(i))) {
      await (await field(page, fieldNames[i])).click();
      await page.keyboard.type(answer[i]);
    }
    assert.equal(await sumOf(6), `${puzzle[6]} of ${puzzle[6]} met ✓`);
    const described = await page.$eval("#board input[aria-label='row 1 target']", (e) =>
      document.getElementById(e.getAttribute("aria-describedby")).textContent.replace(/\s+/g, " "));
    assert.equal(described, `${puzzle[6]} of ${puzzle[6]} met ✓`, "the sum is read with its target");
    // While playing, Hint takes the values typed so far as given.
    await page.click("#hint");
    const sofar = puzzle.map((n, i) => (cellsOfRow1.includes(i) && openCells.includes(i) ? answer[i] : n));
    // Its first press says where to look: the cell the program's step settles.
    const settled = [...nativeOutput(["--hint"], sofar.join(" ")).matchAll(/, so (row \d, column \d) is /g)].at(-1)[1];
    assert.match(await statusText(page), new RegExp(`^Hint: look at ${settled}, and at `));

    // A row typed too high is over, and Check names it without an answer.
    const row2 = [14, 15, 16, 17].filter((i) => openCells.includes(i));
    for (const i of row2) {
      await (await field(page, fieldNames[i])).click();
      await page.keyboard.type("9");
    }
    const row2Sum = [14, 15, 16, 17].reduce((s, i) => s + Number(openCells.includes(i) ? 9 : puzzle[i]), 0);
    if (row2Sum > Number(puzzle[7])) {
      assert.equal(await sumOf(7), `${row2Sum} of ${puzzle[7]} over ▲`);
      await page.click("#check");
      assert.match(await statusText(page), /^Wrong: .*row 2/);
      assert.doesNotMatch(await statusText(page), /row 1[,.]/);
    }
    await page.screenshot({ path: join(screenshots, "play.png"), fullPage: true });

    // Every cell right: the page says it is solved.
    for (const i of openCells) {
      await (await field(page, fieldNames[i])).click();
      await page.keyboard.type(answer[i]);
    }
    assert.match(await statusText(page), /^Solved in \d+:\d\d with 1 hint\. Every line meets its target\.$/);
    for (let t = 0; t < 10; ++t) assert.match(await sumOf(t), /met ✓$/);
    // One cell changed: no longer solved, and Check names its lines.
    const changed = openCells[0];
    await (await field(page, fieldNames[changed])).click();
    await page.keyboard.type(answer[changed] === "1" ? "2" : "1");
    await page.click("#check");
    const row = Math.floor((changed - 10) / 4) + 1;
    const column = ((changed - 10) % 4) + 1;
    assert.match(await statusText(page), new RegExp(`^Wrong: .*column ${column}.*row ${row}`));
    assert.deepEqual(await axe(page), []);
    await page.close();
  });
});

describe("hint and difficulty", () => {
  test("Hint shows the program's next step and marks its cell and line", async () => {
    const page = await open("#" + worked.split(" ").join(","));
    // Editing, Hint says the whole step at once (playing, it nudges first).
    await page.click("#play");
    await page.click("#hint");
    const expected = nativeOutput(["--hint"], worked).trim();
    assert.equal(await statusText(page), `Hint: ${expected}`);
    const cell = /(?:, so |nothing fits |^if )(row \d, column \d)/.exec(expected)[1];
    const line = /^(row \d|column \d|the main diagonal|the anti-diagonal) adds up to/.exec(expected);
    const hinted = await page.$$eval("#board .hinted input", (inputs) => inputs.map((i) => i.getAttribute("aria-label")));
    assert.deepEqual(hinted.sort(), [cell, ...(line ? [line[1].replace(/^the /, "") + " target"] : [])].sort());
    await page.close();
  });

  test("New makes the program's puzzle of the chosen difficulty for the seed", async () => {
    const page = await open();
    await page.select("#difficulty", "hard");
    await page.type("#seed", "5");
    await page.click("#new");
    const line = nativeOutput(["--generate", "1", "--seed", "5", "--difficulty", "hard"]).trim().split("\n")[1];
    assert.deepEqual(await values(page), line.split(" ").map((n, i) => (i >= 10 && n === "0" ? "" : n)));
    assert.equal(nativeOutput(["--grade"], line).trim(), "hard");
    assert.match(await statusText(page), /^New hard puzzle from seed 5\./);
    await page.close();
  });
});

describe("print", () => {
  test("the sheet prints its puzzles six to a page and the answers last", async () => {
    const page = await open();
    await page.type("#seed", "9");
    await page.$eval("#sheet-count", (e) => { e.value = ""; });
    await page.type("#sheet-count", "8");
    await page.click("#print");
    await settled(page);
    assert.equal(await page.evaluate(() => window.printCalls), 1);
    const made = nativeOutput(["--generate", "8", "--seed", "9"]).trim().split("\n").slice(1);
    const pages = await page.$$eval(".sheet-page", (divs) => divs.map((d) => ({
      kind: d.classList.contains("answers") ? "answers" : "puzzles",
      grids: [...d.querySelectorAll("table")].map((t) =>
        [...t.querySelectorAll("td.box")].map((c) => c.textContent || "0")),
    })));
    assert.deepEqual(pages.map((p) => p.kind), ["puzzles", "puzzles", "answers"]);
    assert.deepEqual(pages.flatMap((p) => (p.kind === "puzzles" ? p.grids : [])),
                     made.map((l) => l.split(" ").slice(10)));
    assert.deepEqual(pages[2].grids, made.map((l) => solution(l).slice(10)));
    assert.equal(pdfPages(Buffer.from(await page.pdf({ format: "A4" }))), 3);

    // A count the program refuses is named by the field, without the
    // program's pointer to a --help the page has not got.
    await page.$eval("#sheet-count", (e) => { e.value = ""; });
    await page.type("#sheet-count", "five");
    await page.click("#print");
    const refused = native(["--generate", "five", "--seed", "9"]).stderr.trim();
    assert.match(refused, /^sumgrid: --generate: (.*) \(see 'sumgrid --help'\)$/);
    assert.equal(await statusText(page),
                 `Puzzles to print: ${/^sumgrid: --generate: (.*) \(see/.exec(refused)[1]}`);

    // So is a seed, for Print and for New alike, and nothing is made.
    await page.$eval("#sheet-count", (e) => { e.value = "2"; });
    await page.$eval("#seed", (e) => { e.value = ""; });
    await page.type("#seed", "-7");
    const badSeed = native(["--generate", "1", "--seed", "-7"]).stderr.trim();
    const seedWords = `Seed: ${/^sumgrid: --seed: (.*) \(see/.exec(badSeed)[1]}`;
    await page.click("#print");
    assert.equal(await statusText(page), seedWords);
    const before = await page.$eval("body", (b) => b.innerHTML.length);
    await page.click("#new");
    assert.equal(await statusText(page), seedWords);
    assert.equal(await page.$eval("body", (b) => b.innerHTML.length), before);
    await page.close();
  });
});

describe("printed from the browser", () => {
  test("Ctrl+P prints the puzzle on screen with its rules and marked diagonals; answers share their pages evenly", async () => {
    const page = await open("#" + worked.split(" ").join(","));
    const numbers = worked.split(" ");
    // The player's value in the first open cell, row 2, column 2.
    await (await field(page, "row 2, column 2")).click();
    await page.keyboard.type("5");
    const sheet = () => page.$$eval(".sheet-page", (divs) => divs.map((d) => ({
      rules: d.querySelector(".rules")?.textContent ?? "",
      boxes: [...d.querySelectorAll("td.box")].map((c) => c.textContent),
      goals: [...d.querySelectorAll("td.goal")].map((c) => c.textContent),
      grids: d.querySelectorAll("table").length,
    })));
    await page.evaluate(() => window.dispatchEvent(new Event("beforeprint")));
    const [only, ...more] = await sheet();
    assert.deepEqual(more, []);
    const cells = numbers.slice(10).map((n) => (n === "0" ? "" : n));
    cells[5] = "5";
    assert.deepEqual(only.boxes, cells);
    // Row targets at the right, then the anti-diagonal's, the columns', the main diagonal's.
    assert.deepEqual(only.goals, [...numbers.slice(6, 10), `${numbers[5]} ↙`, ...numbers.slice(0, 4),
                                  `↘ ${numbers[4]}`]);
    assert.match(only.rules, /↘ the main diagonal, ↙ the anti-diagonal/);
    assert.equal(pdfPages(Buffer.from(await page.pdf({ format: "A4" }))), 1);
    await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));

    // The Print button's sheet is the one printed then: 25 puzzles, their
    // answers 13 and 12 to a page.
    await page.type("#seed", "4");
    await page.$eval("#sheet-count", (e) => { e.value = ""; });
    await page.type("#sheet-count", "25");
    await page.click("#print");
    await settled(page);
    await page.evaluate(() => window.dispatchEvent(new Event("beforeprint")));
    const pages = await sheet();
    assert.equal(pages.filter((p) => p.rules !== "").length, 5, "every page of puzzles has the rules");
    assert.deepEqual(pages.slice(5).map((p) => p.grids), [13, 12]);
    await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));
    // Printed again from the browser: the puzzle on screen once more.
    await page.evaluate(() => window.dispatchEvent(new Event("beforeprint")));
    assert.equal((await sheet()).length, 1);
    await page.close();
  });
});

describe("phone", () => {
  test("at 390 px the grid fits without sideways scrolling, cells large enough to tap", async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    await page.goto(pageUrl + "#" + worked.split(" ").join(","));
    await page.waitForFunction(() => document.documentElement.dataset.ready === "yes");
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 390, `the page is ${width} px wide`);
    const boxes = await page.$$eval("#board input", (inputs) => inputs.map((i) => {
      const r = i.getBoundingClientRect();
      return { right: r.right, width: r.width, height: r.height, mode: i.inputMode };
    }));
    for (const b of boxes) {
      assert.ok(b.right <= 390, "every field is on screen");
      assert.ok(b.width >= 44 && b.height >= 44, `a field of ${b.width} x ${b.height} px`);
      assert.equal(b.mode, "none", "in play a tap brings up no keyboard: the digit pad types");
    }
    await page.close();
  });
});

// Whatever the page shows about a puzzle (a completion, a status, the
// New fields) is about the puzzle in the grid.
describe("what is shown follows the puzzle", () => {
  const shown = (line) => line.split(" ").map((n, i) => (i >= 10 && n === "0" ? "" : n));

  test("a target edited after Solve takes the completion and its status away", async () => {
    const page = await open();
    await paste(page, worked);
    await page.click("#solve");
    assert.match(await statusText(page), /^Solved: /);
    await page.click("#play");  // back to editing the puzzle
    const row1 = await field(page, "row 1 target");
    await row1.click({ count: 3 });
    await page.keyboard.type("30");
    const edited = worked.split(" ");
    edited[6] = "30";
    assert.deepEqual(await values(page), shown(edited.join(" ")));
    assert.doesNotMatch(await statusText(page), /Solved/);
    // Played again, the open cells are empty: the old completion is gone.
    await page.click("#play");
    assert.deepEqual(await values(page), shown(edited.join(" ")));
    const kinds = await page.$$eval("#board .cell input", (inputs) => inputs.map((i) => i.dataset.kind ?? ""));
    assert.ok(!kinds.includes("solved"));
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test("Back and Forward bring the status and the New fields of the puzzle shown", async () => {
    const page = await open();
    const seedValue = () => page.$eval("#seed", (e) => e.value);
    await page.type("#seed", "7");
    await page.click("#new");
    const made = nativeOutput(["--generate", "1", "--seed", "7"]).trim().split("\n")[1];
    const pasted = nativeOutput(["--generate", "1", "--seed", "3"]).trim().split("\n")[1];
    await paste(page, pasted);
    assert.equal(await statusText(page), "Puzzle pasted.");
    assert.equal(await seedValue(), "", "a pasted puzzle has no seed");
    await page.goBack();
    assert.deepEqual(await values(page), shown(made));
    assert.equal(await statusText(page), "");
    assert.equal(await seedValue(), "7");
    await page.goForward();
    assert.deepEqual(await values(page), shown(pasted));
    assert.equal(await statusText(page), "");
    assert.equal(await seedValue(), "");
    await page.close();
  });

  test("New uses the seed shown with a changed difficulty, and says when it draws a fresh one", async () => {
    const page = await open();
    const seedValue = () => page.$eval("#seed", (e) => e.value);
    const hint = () => page.$eval("#seed-hint", (e) => e.textContent);
    assert.equal(await hint(), "New draws a fresh seed.");
    await page.type("#seed", "7");
    assert.equal(await hint(), "New uses seed 7.");
    await page.click("#new");
    assert.equal(await hint(), "New draws a fresh seed.");
    await page.select("#difficulty", "hard");
    assert.equal(await hint(), "New uses seed 7.");
    await page.click("#new");
    const hard = nativeOutput(["--generate", "1", "--seed", "7", "--difficulty", "hard"]).trim().split("\n")[1];
    assert.deepEqual(await values(page), shown(hard));
    assert.equal(await seedValue(), "7");
    // Nothing changed since: New draws another seed.
    await page.click("#new");
    assert.notEqual(await seedValue(), "7");
    assert.match(await statusText(page), new RegExp(`^New hard puzzle from seed ${await seedValue()}\\.`));
    await page.close();
  });

  test("the program's own output pasted opens its first puzzle; commas separate too", async () => {
    const page = await open();
    const output = nativeOutput(["--generate", "2", "--seed", "7"]);
    assert.match(output, /^#/);
    await paste(page, output);
    const first = output.split("\n").find((l) => l !== "" && !l.startsWith("#"));
    assert.deepEqual(await values(page), shown(first));
    assert.equal(await statusText(page), "Puzzle pasted.");
    await paste(page, "# a comment\n\n" + worked.split(" ").join(", ") + "\n");
    assert.deepEqual(await values(page), shown(worked));
    await page.close();
  });
});

// The app to install: served over HTTP, the page names a valid manifest with
// its icon, and its service worker takes control; the page then opens and
// plays with the server gone and the browser offline.
part("offline");
describe("the app to install", () => {
  test("served, its manifest is valid and its service worker controls it; offline it reloads and plays", async () => {
    const server = await serve();
    const page = await open("", `${server.url}/index.html`);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const response = await fetch(link.href);
      return { type: response.headers.get("content-type"), url: response.url, body: await response.json() };
    });
    assert.equal(manifest.type, "application/manifest+json");
    const { body } = manifest;
    assert.equal(body.short_name, "sumgrid");
    assert.match(body.name, /^sumgrid/);
    assert.ok(["standalone", "fullscreen", "minimal-ui"].includes(body.display), body.display);
    const scope = new URL(body.scope, manifest.url).href;
    assert.equal(scope, `${server.url}/`);
    assert.ok(new URL(body.start_url, manifest.url).href.startsWith(scope), "start_url within the scope");
    assert.ok(body.icons.length > 0);
    for (const icon of body.icons) {
      const drawn = await page.evaluate(async (src) => {
        const response = await fetch(src);
        const text = await response.text();
        const svg = new DOMParser().parseFromString(text, "image/svg+xml").documentElement;
        return { ok: response.ok, type: response.headers.get("content-type"), root: svg.localName, viewBox: svg.getAttribute("viewBox") };
      }, new URL(icon.src, manifest.url).href);
      assert.deepEqual(drawn, { ok: true, type: icon.type, root: "svg", viewBox: drawn.viewBox });
      assert.equal(icon.type, "image/svg+xml");
      assert.match(drawn.viewBox, /^0 0 (\d+) \1$/, "a square icon");
    }
    // Registered, active and in control of the page.
    const worker = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller) {
        await new Promise((done) => navigator.serviceWorker.addEventListener("controllerchange", done, { once: true }));
      }
      return { script: registration.active.scriptURL, controller: navigator.serviceWorker.controller.scriptURL };
    });
    assert.deepEqual(worker, { script: `${server.url}/sw.js`, controller: `${server.url}/sw.js` });
    // Offline: the server gone, and the browser told so where it can be.
    await server.close();
    if (!firefox) await page.setOfflineMode(true);
    // A puzzle with row 1, column 1 open: 8 by its row.
    const line = "16 19 20 20 24 20 18 17 21 19 0 1 6 3 3 5 7 2 4 9 2 6 1 4 5 9";
    // The link is a move within the page; the reload loads it all again.
    await page.goto(`${server.url}/index.html#${line.split(" ").map((n, i) => (i >= 10 && n === "0" ? "" : n)).join(",")}`);
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === "yes");
    await page.click('#board input[aria-label="row 1, column 1"]');
    await page.click('#digit-pad button[data-digit="8"]');
    assert.match(await statusText(page), /^Solved in \d+:\d\d\. Every line meets its target\.$/);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});

part("working");

// The long calls (All's listing, Print's sheet) are worked out in a Worker,
// opened from the file and over HTTP: the page stays live meanwhile, a
// second press stops the call, and the answers are the program's.
describe("long calls", () => {
  const empty = "16 19 20 20 24 20 18 17 21 19 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
  const emptyHash = "#" + empty.split(" ").map((n, i) => (i >= 10 ? "" : n)).join(",");
  const shown = (page) => page.$$eval("#completions-grids table",
    (grids) => grids.map((t) => [...t.querySelectorAll("td")].map((c) => c.textContent).join(" ")));
  // In one task of the page: `press` (a button's id) is clicked, and the
  // seed field typed into after it. Whatever the call does, its answer
  // cannot come within that task: what the page says then is what it says
  // while the call is under way.
  const pressAndType = (page, press) => page.evaluate((id) => {
    document.getElementById(id).click();
    const working = document.documentElement.dataset.working;
    const shows = document.getElementById(id === "go-page" ? "all" : id);
    const seed = document.getElementById("seed");
    seed.value = "77";
    seed.dispatchEvent(new Event("input"));
    return { working, busy: shows.getAttribute("aria-busy"), label: shows.textContent,
             hint: document.getElementById("seed-hint").textContent };
  }, press);
  // Counts the page's timer ticks that come while a call is under way.
  const countTicks = () => {
    window.ticksWhileWorking = 0;
    setInterval(() => { if (document.documentElement?.dataset.working) window.ticksWhileWorking += 1; }, 1);
  };
  for (const where of ["file", "http"]) {
    const opened = where === "file" ? "opened from its file" : "opened over HTTP";
    test(`the last page of All is listed while the page answers, ${opened}`, async () => {
      const server = where === "http" ? await serve() : null;
      const page = await open(emptyHash, server ? `${server.url}/index.html` : pageUrl);
      await page.click("#all");
      await settled(page);
      assert.equal(await page.evaluate(() => window.sumgridPage.runsOn()), "worker");
      const all = nativeOutput(["--all"], empty).replace(/\n$/, "").split("\n\n").map(numbersOf);
      const pages = Math.ceil(all.length / 6);
      await page.$eval("#page-number", (e, n) => { e.value = String(n); }, pages);
      assert.deepEqual(await pressAndType(page, "go-page"),
                       { working: "all", busy: "true", label: "Stop", hint: "New uses seed 77." });
      await settled(page);
      assert.deepEqual(await shown(page), all.slice((pages - 1) * 6));
      assert.deepEqual(await page.$eval("#all", (e) => [e.getAttribute("aria-busy"), e.textContent]), [null, "All"]);
      assert.deepEqual(page.problems, []);
      await page.close();
      await server?.close();
    });
    test(`timers tick while Print makes many puzzles, and a second press stops it, ${opened}`, async () => {
      const server = where === "http" ? await serve() : null;
      const page = await open("", server ? `${server.url}/index.html` : pageUrl, countTicks);
      await page.$eval("#sheet-count", (e) => { e.value = "500000"; });
      assert.deepEqual(await pressAndType(page, "print"),
                       { working: "print", busy: "true", label: "Stop", hint: "New uses seed 77." });
      assert.match(await statusText(page), /^Making 500000 puzzles/);
      await page.waitForFunction(() => window.ticksWhileWorking >= 5);
      assert.equal(await page.evaluate(() => window.sumgridPage.runsOn()), "worker");
      await page.click("#print");
      assert.equal(await page.evaluate(() => document.documentElement.dataset.working ?? null), null);
      assert.equal(await statusText(page), "Printing stopped.");
      assert.equal(await page.$eval("#print", (e) => e.textContent), "Print");
      assert.equal(await page.evaluate(() => window.printCalls), 0);
      assert.equal(await page.$$eval(".sheet-page", (pages) => pages.length), 0);
      // The next call starts a fresh worker, and its sheet is the program's.
      await page.$eval("#seed", (e) => { e.value = "9"; });
      await page.$eval("#sheet-count", (e) => { e.value = "3"; });
      await page.click("#print");
      await settled(page);
      assert.equal(await page.evaluate(() => window.printCalls), 1);
      const made = nativeOutput(["--generate", "3", "--seed", "9"]).trim().split("\n").slice(1);
      const grids = await page.$$eval(".sheet-page table", (tables) =>
        tables.map((t) => [...t.querySelectorAll("td.box")].map((c) => c.textContent || "0").join(" ")));
      assert.deepEqual(grids, [...made.map((l) => l.split(" ").slice(10).join(" ")),
                               ...made.map((l) => solution(l).slice(10).join(" "))]);
      assert.deepEqual(page.problems, []);
      await page.close();
      await server?.close();
    });
  }
  test("All pressed again stops its listing; pressed once more it lists", async () => {
    const page = await open(emptyHash);
    const stopped = await page.evaluate(() => {
      document.getElementById("all").click();
      document.getElementById("all").click();
      return [document.documentElement.dataset.working ?? null, document.getElementById("status").textContent];
    });
    assert.deepEqual(stopped, [null, "Listing stopped."]);
    await page.click("#all");
    await settled(page);
    const expected = nativeOutput(["--all", "--max", "6"], empty).replace(/\n$/, "").split("\n\n").map(numbersOf);
    assert.deepEqual(await shown(page), expected);
    await page.close();
  });
  test("without a Worker the page works the calls out itself, with the same answers", async () => {
    const page = await open(emptyHash, pageUrl, () => { delete window.Worker; });
    assert.equal(await page.evaluate(() => window.sumgridPage.runsOn()), "page");
    await page.click("#all");
    await settled(page);
    const expected = nativeOutput(["--all", "--max", "6"], empty).replace(/\n$/, "").split("\n\n").map(numbersOf);
    assert.deepEqual(await shown(page), expected);
    await page.type("#seed", "9");
    await page.$eval("#sheet-count", (e) => { e.value = "2"; });
    await page.click("#print");
    await settled(page);
    assert.equal(await page.evaluate(() => window.printCalls), 1);
    assert.equal(await page.$$eval(".sheet-page table", (tables) => tables.length), 4);
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});
