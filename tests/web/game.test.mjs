// The page's middle under Node alone, with no browser and no WebAssembly:
// the moves of the play state (game.js) and the history they go through,
// what a draw works out from the program's answers (workings.js, against a
// stand-in for the program), and the progress kept in localStorage
// (storage.js, against a stand-in for it). The expected states are written
// out by hand.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

const page = (file) => new URL(`../../src/web/page/${file}`, import.meta.url).href;
const g = await import(page("game.js"));
const { lineStates, rememberingEngine, workOut } = await import(page("workings.js"));

// A puzzle as typed: ten targets, then the cells row by row; cell 0 (row 1,
// column 1) holds the given 4 and cell 5 (row 2, column 2) the given 6, and
// the " 0" of cell 15 makes it open. The moves know nothing of the rules,
// so the targets need not fit.
const targets = ["10", "11", "12", "13", "14", "15", "16", "17", "18", "19"];
const cells = ["4", "", "", "", "", "6", "", "", "", "", "", "", "", "", "", " 0"];
const start = () => g.newGame([...targets, ...cells]);
const empty = (n, v) => Array(n).fill(v);
const bits = (...ds) => ds.reduce((m, d) => m | (1 << d), 0);

// The state's parts that the moves change, as a table of expected states
// writes them: values and notes given only where they are not empty.
function shape(game) {
  const pick = (a, none) => Object.fromEntries(a.flatMap((v, k) => (v === none ? [] : [[k, v]])));
  return {
    texts: game.texts.slice(10).join(","), values: pick(game.values, ""), notes: pick(game.notes, 0),
    solved: game.solved, playing: game.playing,
  };
}
const puzzleCells = "4,,,,,6,,,,,,,,,,";
const completion = ["4", "1", "2", "3", "5", "6", "7", "8", "9", "1", "2", "3", "4", "5", "6", "7"];
// Solve's values: every cell but the givens 0 and 5.
const solvedMask = 0xffff & ~bits(0, 5);

describe("the moves", () => {
  test("a new game holds the puzzle as typed, open cells empty, with nothing played", () => {
    const game = start();
    assert.deepEqual(game.texts, [...targets, ...cells.slice(0, 15), ""]);
    assert.equal(g.puzzleLine(game), "10 11 12 13 14 15 16 17 18 19 4 0 0 0 0 6 0 0 0 0 0 0 0 0 0 0");
    assert.deepEqual({ ...game, texts: undefined }, {
      texts: undefined, values: empty(16, ""), notes: empty(16, 0), solved: 0, elapsed: 0, hints: 0,
      finished: false, playing: false, past: [], future: [],
    });
    assert.equal(g.newGame().texts.length, 26);
  });

  // Each case: moves applied one after another from a played start, and the
  // state they lead to.
  const cases = [
    { name: "a value, then another in the same cell in its place",
      moves: [(s) => g.setValue(s, 1, "3"), (s) => g.setValue(s, 1, "8")],
      state: { values: { 1: "8" } } },
    { name: "a digit, a note or Erase for a given cell changes nothing",
      moves: [(s) => g.setValue(s, 0, "3"), (s) => g.toggleNote(s, 5, "2"), (s) => g.erase(s, 0)],
      state: {} },
    { name: "notes added and one taken away again",
      moves: [(s) => g.toggleNote(s, 2, "2"), (s) => g.toggleNote(s, 2, "5"), (s) => g.toggleNote(s, 2, "7"),
              (s) => g.toggleNote(s, 2, "5")],
      state: { notes: { 2: bits(2, 7) } } },
    { name: "Erase takes the value first, then the notes under it",
      moves: [(s) => g.toggleNote(s, 3, "9"), (s) => g.setValue(s, 3, "4"), (s) => g.erase(s, 3)],
      state: { notes: { 3: bits(9) } } },
    { name: "Erase twice takes both",
      moves: [(s) => g.toggleNote(s, 3, "9"), (s) => g.setValue(s, 3, "4"), (s) => g.erase(s, 3), (s) => g.erase(s, 3)],
      state: {} },
    { name: "Solve fills every open cell with its values, in place of the player's",
      moves: [(s) => g.setValue(s, 1, "9"), (s) => g.toggleNote(s, 2, "1"), (s) => g.solve(s, completion)],
      state: { values: Object.fromEntries(completion.flatMap((v, k) => (k === 0 || k === 5 ? [] : [[k, v]]))),
               notes: { 2: bits(1) }, solved: solvedMask } },
    { name: "a value typed over Solve's is the player's own",
      moves: [(s) => g.solve(s, completion), (s) => g.setValue(s, 4, "9"), (s) => g.erase(s, 6)],
      state: { values: Object.fromEntries(completion.flatMap((v, k) =>
        (k === 0 || k === 5 || k === 6 ? [] : [[k, k === 4 ? "9" : v]]))),
               solved: solvedMask & ~bits(4, 6) } },
    { name: "Restart takes the values and notes, Solve's too, and keeps the puzzle",
      moves: [(s) => g.solve(s, completion), (s) => g.toggleNote(s, 1, "3"), (s) => g.restart(s)],
      state: {} },
    { name: "a hint narrows empty notes, leaves the player's that hold none of its values, and places a value",
      moves: [(s) => g.toggleNote(s, 2, "1"), (s) => g.setValue(s, 9, "5"), (s) => g.solve(s, completion),
              (s) => g.setValue(s, 9, "5"),
              (s) => g.hint(s, [{ k: 2, values: [3, 4] }, { k: 7, values: [8, 9] }], { k: 9, value: 6 })],
      state: { values: Object.fromEntries(completion.flatMap((v, k) => (k === 0 || k === 5 ? [] : [[k, k === 9 ? "6" : v]]))),
               notes: { 2: bits(1), 7: bits(8, 9) }, solved: solvedMask & ~bits(9) } },
    // The player's notes {1, 2} and {2, 5, 7}; the rules leave {5, 6, 7, 8, 9}
    // and {1, 2, 3}: each keeps its own notes among them, none put back.
    { name: "a hint narrows within the player's notes, never putting back one taken out",
      moves: [(s) => g.toggleNote(s, 2, "1"), (s) => g.toggleNote(s, 2, "2"),
              (s) => g.toggleNote(s, 3, "2"), (s) => g.toggleNote(s, 3, "5"), (s) => g.toggleNote(s, 3, "7"),
              (s) => g.hint(s, [{ k: 2, values: [5, 6, 7, 8, 9] }, { k: 3, values: [1, 2, 3] }], null)],
      state: { notes: { 2: bits(1, 2), 3: bits(2) } } },
    { name: "a hint with no value only narrows",
      moves: [(s) => g.hint(s, [{ k: 4, values: [1, 2, 3] }], null)],
      state: { notes: { 4: bits(1, 2, 3) } } },
    // The rules' values: {1, 2} everywhere but cell 3's {7}; the givens 0 and
    // 5 take none even when offered some, and cell 9 holds a value.
    { name: "Fill notes writes the rules' values into each empty open cell, in place of the player's notes",
      moves: [(s) => g.toggleNote(s, 2, "9"), (s) => g.toggleNote(s, 9, "4"), (s) => g.setValue(s, 9, "5"),
              (s) => g.fillNotes(s, empty(16, bits(1, 2)).map((m, k) => (k === 3 ? bits(7) : m)))],
      state: { values: { 9: "5" },
               notes: Object.fromEntries([1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 14, 15].map((k) =>
                 [k, k === 3 ? bits(7) : bits(1, 2)]).concat([[9, bits(4)]])) } },
    { name: "Play pressed twice: edited, then played again, the values kept",
      moves: [(s) => g.setValue(s, 1, "2"), (s) => g.setPlaying(s, false), (s) => g.setPlaying(s, true)],
      state: { values: { 1: "2" } } },
    { name: "an edit of the puzzle takes Solve's values away and leaves the player's",
      moves: [(s) => g.solve(s, completion), (s) => g.setValue(s, 1, "7"), (s) => g.setPlaying(s, false),
              (s) => g.editField(s, 10 + 2, "5")],
      state: { texts: "4,,5,,,6,,,,,,,,,,", values: { 1: "7" }, playing: false } },
    { name: "an edit that takes a given away opens its cell",
      moves: [(s) => g.setPlaying(s, false), (s) => g.editField(s, 10 + 5, ""), (s) => g.setPlaying(s, true),
              (s) => g.setValue(s, 5, "1")],
      state: { texts: "4,,,,,,,,,,,,,,,", values: { 5: "1" } } },
    { name: "Clear empties every field, and the puzzle is edited",
      moves: [(s) => g.setValue(s, 1, "2"), (s) => g.toggleNote(s, 3, "4"), (s) => g.clear(s)],
      state: { texts: ",,,,,,,,,,,,,,,", playing: false } },
  ];
  for (const c of cases) {
    test(c.name, () => {
      let game = g.opened(start(), true);
      for (const move of c.moves) game = move(game);
      assert.deepEqual(shape(game), { texts: puzzleCells, values: {}, notes: {}, solved: 0, playing: true, ...c.state });
      if (c.state.texts === ",,,,,,,,,,,,,,,") assert.deepEqual(game.texts, empty(26, ""));
    });
  }

  // The game a move is given stays as it was: frozen all through, any
  // change to it would throw.
  test("no move changes the game it is given", () => {
    const freeze = (v) => {
      if (v && typeof v === "object") { Object.values(v).forEach(freeze); Object.freeze(v); }
      return v;
    };
    let played = g.opened(start(), true);
    played = g.step(played, g.toggleNote(played, 3, "2"));
    played = g.step(played, g.setValue(played, 1, "5"));
    const before = JSON.stringify(played);
    freeze(played);
    const all = [
      (s) => g.setValue(s, 1, "2"), (s) => g.toggleNote(s, 3, "2"), (s) => g.erase(s, 1), (s) => g.erase(s, 3),
      (s) => g.editField(s, 12, "9"), (s) => g.solve(s, completion), (s) => g.restart(s), (s) => g.clear(s),
      (s) => g.hint(s, [{ k: 4, values: [1, 2] }], { k: 6, value: 3 }), (s) => g.setPlaying(s, false),
      (s) => g.fillNotes(s, empty(16, bits(1))),
      (s) => g.settle(s, true), (s) => g.timed(s, 5000), (s) => g.undo(s), (s) => g.redo(g.undo(s)),
      (s) => g.step(s, g.setValue(s, 2, "1")), (s) => g.amend(s, g.setPlaying(s, false)),
    ];
    for (const move of all) assert.notEqual(move(played), undefined);
    assert.equal(JSON.stringify(played), before);
  });

  // The finish, from the program's word on whether the grid is right.
  const settles = [
    { name: "the player's complete, right grid is finished", playing: true, solved: 0, finished: false, right: true, after: true },
    { name: "a finished grid that is no longer right is not", playing: true, solved: 0, finished: true, right: false, after: false },
    { name: "a grid Solve completed is never finished", playing: true, solved: 1, finished: false, right: true, after: false },
    { name: "a finished grid stays so when Solve fills it again", playing: true, solved: 1, finished: true, right: true, after: true },
    { name: "a grid being edited keeps its finish, right or not", playing: false, solved: 0, finished: true, right: false, after: true },
    { name: "nor does an edited grid become finished", playing: false, solved: 0, finished: false, right: true, after: false },
  ];
  for (const c of settles) {
    test(`settle: ${c.name}`, () => {
      const game = { ...start(), playing: c.playing, solved: c.solved, finished: c.finished };
      assert.equal(g.settle(game, c.right).finished, c.after);
    });
  }
});

describe("the history", () => {
  // The grids after each step, for undo and redo to walk back and forth.
  function played() {
    const moves = [
      (s) => g.setValue(s, 1, "3"),
      (s) => g.setValue(s, 1, "3"),  // the same again: no step
      (s) => g.toggleNote(s, 2, "4"),
      (s) => g.setValue(s, 0, "9"),  // a given: no step
      (s) => g.solve(s, completion),
      (s) => g.clear(s),
    ];
    let game = g.opened(start(), true);
    const shapes = [shape(game)];
    for (const move of moves) {
      const next = g.step(game, move(game));
      if (next !== game) shapes.push(shape(next));
      game = next;
    }
    return { game, shapes };
  }

  test("Fill notes is one step: one Undo takes every note it wrote back", () => {
    let game = g.opened(start(), true);
    game = g.step(game, g.toggleNote(game, 6, "3"));
    const before = shape(game);
    game = g.step(game, g.fillNotes(game, empty(16, bits(4, 5))));
    assert.equal(Object.keys(shape(game).notes).length, 14);
    game = g.undo(game);
    assert.deepEqual(shape(game), before);
    assert.deepEqual(shape(g.redo(game)).notes[6], bits(4, 5));
  });

  test("a move that changes nothing is no step", () => {
    const { game, shapes } = played();
    assert.equal(shapes.length, 5);
    assert.equal(game.past.length, 4);
    const same = g.step(game, g.erase(game, 4));
    assert.equal(same, game);
  });

  test("undo walks back to the start and redo forward again, each grid exactly", () => {
    let { game, shapes } = played();
    for (let n = shapes.length - 2; n >= 0; --n) {
      game = g.undo(game);
      assert.deepEqual(shape(game), shapes[n], `undo to step ${n}`);
    }
    assert.equal(g.undo(game), game, "nothing left to undo");
    for (let n = 1; n < shapes.length; ++n) {
      game = g.redo(game);
      assert.deepEqual(shape(game), shapes[n], `redo to step ${n}`);
    }
    assert.equal(g.redo(game), game, "nothing left to redo");
  });

  test("a step after undo forgets what undo took back", () => {
    let { game } = played();
    game = g.undo(g.undo(game));
    assert.equal(game.future.length, 2);
    game = g.step(game, g.setValue(game, 7, "1"));
    assert.deepEqual(game.future, []);
    assert.equal(g.redo(game), game);
    assert.deepEqual(shape(g.undo(game)).values, { 1: "3" });
  });

  test("the history keeps the last 100 steps", () => {
    let game = g.opened(start(), true);
    for (let n = 0; n < 105; ++n) game = g.step(game, g.setValue(game, 1, String((n % 9) + 1)));
    assert.equal(game.past.length, 100);
    for (let n = 0; n < 100; ++n) game = g.undo(game);
    // Steps 0 to 4 are forgotten: the oldest kept is the grid after step 4,
    // whose value was (4 % 9) + 1.
    assert.deepEqual(shape(game).values, { 1: "5" });
    assert.equal(g.undo(game), game);
  });

  test("Play, the finish and the time change the present, not the history; Undo brings back Play's state with its step", () => {
    let game = g.opened(start(), true);
    game = g.step(game, g.setValue(game, 1, "3"));
    game = g.amend(game, g.setPlaying(game, false));
    game = g.amend(game, g.timed(game, 1234));
    assert.equal(game.past.length, 1);
    assert.equal(game.playing, false);
    const back = g.undo(game);
    assert.deepEqual(shape(back), { ...shape(start()), playing: true });
    assert.equal(back.elapsed, 1234, "the time is not undone");
    assert.equal(g.redo(back).playing, false, "redo brings back the present as it was");
    // The finish is not undone: the page settles it from the grid after each undo.
    const finished = g.amend(back, g.settle(back, true));
    assert.equal(g.redo(finished).finished, true);
  });

  test("hints asked for are counted, and neither Undo nor Redo nor Restart takes the count back", () => {
    let game = g.opened(start(), true);
    game = g.amend(game, g.hintUsed(game));
    game = g.step(game, g.hint(game, [], { k: 1, value: 3 }));
    game = g.amend(game, g.hintUsed(game));
    game = g.step(game, g.hint(game, [{ k: 2, values: [1, 2] }], null));
    assert.equal(game.hints, 2);
    assert.equal(g.undo(g.undo(game)).hints, 2);
    assert.equal(g.redo(g.undo(game)).hints, 2);
    assert.equal(g.step(game, g.restart(game)).hints, 2);
    assert.equal(g.newGame(game.texts).hints, 0, "another start of the puzzle counts afresh");
  });
});

describe("the working out", () => {
  // A stand-in for the program: answers by table, as values, each question
  // counted.
  function fakeApi(counts) {
    const asked = [];
    const given = (row, column, value) => ({ row, column, value, grade: "easy" });
    const values = {
      count: (line) => ({ completions: Number(counts[line] ?? "2") }),
      grade: () => ({ grade: "easy" }),
      spare: () => ({ completions: 1, grade: "easy", spare: [given(1, 1, 4), given(2, 2, 6)] }),
    };
    const api = {
      fieldError: (n, text) => { asked.push(`field ${n}`); return /^\s*\d*\s*$/.test(text) ? (text.trim() === "" && n <= 10 ? "this is empty" : "") : "not a number"; },
      value: (name, line) => { asked.push(`${name} ${line}`); return values[name](line); },
    };
    return { api, asked };
  }
  const line = "10 11 12 13 14 15 16 17 18 19 4 0 0 0 0 6 0 0 0 0 0 0 0 0 0 0";

  test("a blank grid is not wrong until asked of; asked, every target is empty", () => {
    const { api } = fakeApi({});
    const engine = rememberingEngine(api);
    const blank = g.newGame();
    assert.equal(workOut(null, blank), null, "nothing before the program starts");
    const quiet = workOut(engine, blank);
    assert.deepEqual(quiet.errors, empty(26, ""));
    assert.equal(quiet.readable, false);
    assert.equal(quiet.check, null);
    const asked = workOut(engine, blank, true);
    assert.deepEqual(asked.errors, [...empty(10, "this is empty"), ...empty(16, "")]);
    assert.equal(asked.readable, false);
  });

  test("the puzzle check while editing: targets to type, fields to correct, then the program's count", () => {
    const { api } = fakeApi({ [line]: "1" });
    const engine = rememberingEngine(api);
    const missing = g.newGame(["10", "", "12"]);
    assert.deepEqual(workOut(engine, missing).check, { text: "8 targets to type", spare: [] });
    const bad = g.editField(start(), 12, "x");
    assert.deepEqual(workOut(engine, bad).check, { text: "1 field to correct", spare: [] });
    assert.deepEqual(workOut(engine, start()).check, { text: "one completion, grade easy", spare: [10, 15], several: false });
    assert.equal(workOut(engine, g.opened(start(), true)).check, null, "nothing while playing");
    const several = rememberingEngine(fakeApi({ [line]: "1234567" }).api);
    assert.deepEqual(workOut(several, start()).check, { text: "1,234,567 completions", spare: [], several: true });
  });

  test("right only when played, full, and the program finds one completion of the filled grid", () => {
    const filled = "10 11 12 13 14 15 16 17 18 19 4 1 2 3 5 6 7 8 9 1 2 3 4 5 6 7";
    const { api } = fakeApi({ [filled]: "1" });
    const engine = rememberingEngine(api);
    let game = g.opened(start(), true);
    completion.forEach((v, k) => { if (k !== 0 && k !== 5 && k !== 15) game = g.setValue(game, k, v); });
    assert.equal(workOut(engine, game).right, false, "one cell still open");
    game = g.setValue(game, 15, "7");
    assert.equal(workOut(engine, game).right, true);
    assert.equal(workOut(engine, g.setPlaying(game, false)).right, false, "not while editing");
    assert.equal(workOut(engine, g.setValue(game, 15, "8")).right, false, "another count");
  });

  test("each question is asked once, however often the page draws", () => {
    const { api, asked } = fakeApi({ [line]: "1" });
    const engine = rememberingEngine(api);
    const game = start();
    for (let n = 0; n < 3; ++n) workOut(engine, game);
    assert.equal(asked.filter((q) => q.startsWith("field")).length, 26);
    assert.deepEqual(asked.filter((q) => !q.startsWith("field")), [`count ${line}`, `grade ${line}`, `spare ${line}`]);
    // One field typed anew: only that field, and the new line, are asked.
    asked.length = 0;
    workOut(engine, g.editField(game, 0, "20"));
    assert.deepEqual(asked, ["field 1", `count 20${line.slice(2)}`]);
  });

  test("the line sums against their targets while playing", () => {
    let game = g.opened(g.newGame(["28", "30", "1", "2", "3", "4", "11", "6", "10", "8",
                                   "1", "2", "3", "4", "", "", "", "", "", "", "", "", "", "", "", ""]), true);
    for (const [k, v] of [[4, "9"], [8, "9"], [12, "9"], [5, "1"]]) game = g.setValue(game, k, v);
    assert.deepEqual(lineStates(game).map((s) => `${s.sum}/${s.target} ${s.state}`), [
      "28/28 met",    // column 1: 1 + 9 + 9 + 9
      "3/30 open",    // column 2: 2 + 1
      "3/1 over",     // column 3: 3, two cells open
      "4/2 over",     // column 4: 4
      "2/3 open",     // main diagonal: 1 + 1
      "13/4 over",    // anti-diagonal: 4 + 9 (row 4, column 1)
      "10/11 short",  // row 1: 1 + 2 + 3 + 4
      "10/6 over",    // row 2: 9 + 1
      "9/10 open",    // row 3: 9
      "9/8 over",     // row 4: 9
    ]);
  });
});

describe("the progress kept", () => {
  // A stand-in for the browser's localStorage; `refuse` makes it throw on
  // reading (a private window), `quota` refuses to store more characters.
  function storageWith({ stored, refuse, quota } = {}) {
    const items = new Map(stored === undefined ? [] : [["sumgrid.progress", stored]]);
    const localStorage = {
      getItem: (key) => (items.has(key) ? items.get(key) : null),
      setItem: (key, value) => {
        if (quota !== undefined && value.length > quota) throw new Error("QuotaExceededError");
        items.set(key, String(value));
      },
    };
    globalThis.window = refuse
      ? { get localStorage() { throw new Error("SecurityError"); } }
      : { localStorage };
    return items;
  }
  // Each test gets a module of its own: a lost storage stays lost.
  let fresh = 0;
  const storage = () => import(`${page("storage.js")}?case=${++fresh}`);
  const lineOf = (game) => g.puzzleLine(game);

  test("a game saved is loaded back as it was, history, time and finish too", async () => {
    const items = storageWith();
    const s = await storage();
    let game = g.opened(start(), true);
    game = g.step(game, g.setValue(game, 1, "3"));
    game = g.step(game, g.toggleNote(game, 2, "7"));
    game = g.undo(game);
    game = g.amend(game, { ...g.timed(game, 65432.5), finished: true });
    s.save(lineOf(game), game);
    assert.deepEqual(s.load(lineOf(game)), game);
    assert.deepEqual(s.latest(), { key: lineOf(game), game });
    assert.equal(s.load("another puzzle"), null);
    assert.equal(JSON.parse(items.get("sumgrid.progress")).version, 1);
  });

  test("the record is kept under its own key and read back; one that cannot be read, or refused storage, gives a new one", async () => {
    const r = await import(page("record.js"));
    const record = r.solved(r.newRecord(), { line: "a", level: "hard", elapsed: 61_000, hints: 0, day: "2026-03-01" });
    const items = storageWith();
    let s = await storage();
    s.saveRecord(record);
    assert.deepEqual(JSON.parse(items.get("sumgrid.record")), record);
    assert.deepEqual((await storage()).loadRecord(), record);
    items.set("sumgrid.record", "{not json");
    assert.deepEqual((await storage()).loadRecord(), r.newRecord());
    storageWith({ refuse: true });
    s = await storage();
    let lost = false;
    s.whenLost(() => { lost = true; });
    assert.deepEqual(s.loadRecord(), r.newRecord());
    assert.equal(lost, true);
    s.saveRecord(record);  // refused quietly
  });

  test("what an earlier page stored loads as it was", async () => {
    // Written out as the page has stored it from the start: version 1, each
    // game with its past and future snapshots.
    const texts = [...targets, ...cells.slice(0, 15), ""];
    const snap = (values, notes, playing) => ({ texts, values, notes, solved: 0, playing });
    const v = (k, d) => empty(16, "").map((x, j) => (j === k ? d : x));
    const line = "10 11 12 13 14 15 16 17 18 19 4 0 0 0 0 6 0 0 0 0 0 0 0 0 0 0";
    const stored = {
      version: 1,
      puzzles: [{
        key: line,
        game: { ...snap(v(1, "3"), empty(16, 0), true), elapsed: 4000, finished: false,
                past: [snap(empty(16, ""), empty(16, 0), true)], future: [snap(v(1, "8"), empty(16, 0), true)] },
      }],
    };
    storageWith({ stored: JSON.stringify(stored) });
    const s = await storage();
    const game = s.load(line);
    assert.deepEqual(shape(game), { ...shape(start()), values: { 1: "3" }, playing: true });
    assert.equal(game.elapsed, 4000);
    assert.equal(game.hints, 0, "stored before hints were counted: none counted");
    assert.deepEqual(shape(g.undo(game)).values, {});
    assert.deepEqual(shape(g.redo(game)).values, { 1: "8" });
  });

  const good = () => {
    const game = g.opened(start(), true);
    return JSON.parse(JSON.stringify(g.step(game, g.setValue(game, 1, "3"))));
  };
  const broken = [
    { name: "text that is not JSON", stored: "{not json" },
    { name: "an older page's data", stored: JSON.stringify({ version: 0, puzzles: [{ key: "k", game: good() }] }) },
    { name: "no list of puzzles", stored: JSON.stringify({ version: 1, puzzles: "k" }) },
    { name: "an entry that is not a game", stored: JSON.stringify({ version: 1, puzzles: [{ key: "k", game: { texts: 5 } }, null] }) },
    { name: "a value that is no digit", stored: JSON.stringify({ version: 1, puzzles: [{ key: "k", game: { ...good(), values: empty(16, "10") } }] }) },
    { name: "a note past 9", stored: JSON.stringify({ version: 1, puzzles: [{ key: "k", game: { ...good(), notes: empty(16, 1024) } }] }) },
    { name: "a field too few", stored: JSON.stringify({ version: 1, puzzles: [{ key: "k", game: { ...good(), texts: empty(25, "") } }] }) },
    { name: "a bad step in the past", stored: JSON.stringify({ version: 1, puzzles: [{ key: "k", game: { ...good(), past: [{ texts: [] }] } }] }) },
    { name: "a negative time", stored: JSON.stringify({ version: 1, puzzles: [{ key: "k", game: { ...good(), elapsed: -1 } }] }) },
    { name: "a hint count that is not a count", stored: JSON.stringify({ version: 1, puzzles: [{ key: "k", game: { ...good(), hints: 1.5 } }] }) },
    { name: "a finish that is not a boolean", stored: JSON.stringify({ version: 1, puzzles: [{ key: "k", game: { ...good(), finished: "yes" } }] }) },
  ];
  for (const c of broken) {
    test(`${c.name} is ignored, and replaced at the next save`, async () => {
      const items = storageWith({ stored: c.stored });
      const s = await storage();
      let lost = false;
      s.whenLost(() => { lost = true; });
      assert.equal(s.load("k"), null);
      assert.equal(s.latest(), null);
      s.save("mine", good());
      assert.deepEqual(JSON.parse(items.get("sumgrid.progress")).puzzles.map((p) => p.key), ["mine"]);
      assert.equal(lost, false);
    });
  }
  test("the entry under a sound key survives a broken one beside it", async () => {
    storageWith({ stored: JSON.stringify({ version: 1, puzzles: [{ key: "bad", game: { texts: 5 } }, { key: "k", game: good() }] }) });
    const s = await storage();
    assert.deepEqual(s.load("k"), good());
    assert.equal(s.load("bad"), null);
  });

  test("the last 50 puzzles are kept, the most recent last; an edited puzzle moves its progress", async () => {
    const items = storageWith();
    const s = await storage();
    for (let n = 0; n < 52; ++n) s.save(`puzzle ${n}`, good());
    const keys = () => JSON.parse(items.get("sumgrid.progress")).puzzles.map((p) => p.key);
    assert.equal(keys().length, 50);
    assert.deepEqual(keys().slice(0, 2), ["puzzle 2", "puzzle 3"]);
    s.save("puzzle 10", good());
    assert.equal(keys().at(-1), "puzzle 10");
    assert.equal(keys().length, 50);
    s.save("puzzle 10, edited", good(), "puzzle 10");
    assert.deepEqual(keys().slice(-2), ["puzzle 51", "puzzle 10, edited"]);
    assert.equal(s.load("puzzle 10"), null);
  });

  test("a full quota lets the oldest go until the rest fits", async () => {
    const one = JSON.stringify({ key: "puzzle 00", game: good() }).length;
    const items = storageWith({ quota: one * 6 });
    const s = await storage();
    let lost = 0;
    s.whenLost(() => { ++lost; });
    for (let n = 10; n < 20; ++n) s.save(`puzzle ${n}`, good());
    const keys = JSON.parse(items.get("sumgrid.progress")).puzzles.map((p) => p.key);
    assert.ok(keys.length >= 1 && keys.length <= 6, `${keys.length} kept`);
    assert.equal(keys.at(-1), "puzzle 19");
    assert.equal(lost, 0);
  });

  test("a storage that refuses is lost once, and the page goes on without it", async () => {
    storageWith({ refuse: true });
    const s = await storage();
    let lost = 0;
    s.whenLost(() => { ++lost; });
    assert.equal(s.latest(), null);
    assert.equal(s.load("k"), null);
    s.save("k", good());
    assert.equal(lost, 1);
  });

  test("a storage that takes nothing at all is lost once", async () => {
    const items = storageWith({ quota: 0 });
    const s = await storage();
    let lost = 0;
    s.whenLost(() => { ++lost; });
    s.save("k", good());
    s.save("k", good());
    assert.equal(lost, 1);
    assert.equal(items.size, 0);
  });
});

describe("the record", async () => {
  const r = await import(page("record.js"));
  const solve = (record, line, level, elapsed, hints = 0, day = null) =>
    r.solved(record, { line, level, elapsed, hints, day });

  test("solves without hints count per difficulty, with the best and the average time; each puzzle once", () => {
    let record = r.newRecord();
    record = solve(record, "a", "medium", 90_000);
    record = solve(record, "b", "medium", 60_000);
    record = solve(record, "c", "hard", 300_000);
    record = solve(record, "b", "medium", 10_000);    // the same puzzle again: not counted
    record = solve(record, "d", "medium", 5_000, 2);  // with hints: not counted
    record = solve(record, "e", "several", 5_000);    // no grade of a puzzle: not counted
    assert.deepEqual(r.summary(record), [
      { level: "medium", solved: 2, best: 60_000, average: 75_000 },
      { level: "hard", solved: 1, best: 300_000, average: 300_000 },
    ]);
    // d was solved with hints: done with, as every line here, not counted later.
    assert.deepEqual(r.summary(solve(record, "d", "medium", 1_000)), r.summary(record));
  });

  test("the streak counts the days in a row on which today's puzzle was solved, hints or not", () => {
    let record = r.newRecord();
    for (const [line, day, hints] of [["p1", "2026-02-27", 0], ["p2", "2026-02-28", 3], ["p3", "2026-03-01", 0],
                                      ["p0", "2026-02-20", 0]]) {
      record = solve(record, line, "medium", 1000, hints, day);
    }
    assert.deepEqual(record.days, ["2026-02-20", "2026-02-27", "2026-02-28", "2026-03-01"]);
    assert.equal(r.streak(record, "2026-03-01"), 3, "across the end of February");
    assert.equal(r.streak(record, "2026-03-02"), 3, "today not solved yet: yesterday's streak stands");
    assert.equal(r.streak(record, "2026-03-03"), 0, "a day missed ends it");
    assert.equal(r.streak(r.newRecord(), "2026-03-01"), 0);
    // The streak across a year's end.
    const turn = solve(solve(r.newRecord(), "x", "easy", 1, 0, "2026-12-31"), "y", "easy", 1, 0, "2027-01-01");
    assert.equal(r.streak(turn, "2027-01-01"), 2);
  });

  test("a record read back is kept as it was; one that is not a record is refused", () => {
    const record = solve(solve(r.newRecord(), "a", "easy", 4000, 0, "2026-03-01"), "b", "easy", 2000);
    assert.deepEqual(r.saneRecord(JSON.parse(JSON.stringify(record))), record);
    const bad = [
      null, "record", { ...record, version: 2 }, { ...record, levels: [] },
      { ...record, levels: { easy: { solved: 1, best: 3.5, total: 3.5 } } },
      { ...record, levels: { trivial: { solved: 1, best: 1, total: 1 } } },
      { ...record, levels: { easy: { solved: 0, best: 0, total: 0 } } },
      { ...record, levels: { easy: { solved: 2, best: 9, total: 5 } } },
      { ...record, days: ["1 March"] }, { ...record, lines: [7] },
    ];
    for (const data of bad) assert.equal(r.saneRecord(data), null, JSON.stringify(data));
  });
});
