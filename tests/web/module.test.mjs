// sumgrid.mjs against the native program: each function's value is the
// program's --json answer for the same puzzle, format() of it the program's
// text byte for byte, and a refusal the program's error value.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";
import { pathToFileURL } from "node:url";

import { badLines, native, nativeOutput, pageDir, puzzleFile, puzzleLines, sourceDir, worked } from "./support.mjs";

const sumgrid = await import(pathToFileURL(join(pageDir, "sumgrid.mjs")).href);

// A small seeded source, so that the corpus is the same on every run.
function lcg(seed) {
  let state = BigInt(seed);
  return (bound) => {
    state = (state * 6364136223846793005n + 1442695040888963407n) % (1n << 64n);
    return Number((state >> 33n) % BigInt(bound));
  };
}

// Well-posed puzzles from the generator, the same made (mostly) unsolvable,
// random targets over a few givens (many completions, some outside 1 to 9),
// the 32-bit limits, the hard sets and the examples.
function corpus() {
  const generated = nativeOutput(["--generate", "300", "--seed", "11"]).trim().split("\n").slice(1);
  const broken = generated.slice(0, 60).map((line) => {
    const n = line.split(" ");
    n[0] = String(Number(n[0]) + 1);
    return n.join(" ");
  });
  const draw = lcg(5);
  const random = [];
  for (let k = 0; k < 80; ++k) {
    const targets = Array.from({ length: 10 }, () => 4 + draw(33));
    const cells = Array.from({ length: 16 }, () => (draw(5) === 0 ? draw(12) - 1 : 0));
    random.push([...targets, ...cells].join(" "));
  }
  const limits = [
    "2147483647 -2147483648 20 20 20 20 20 20 20 20 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
    "20 20 20 20 20 20 20 20 20 20 2147483647 -2147483648 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
    "+16 019 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9",
  ];
  return [...generated, ...broken, ...random, ...limits,
          ...puzzleLines("bench/hard_puzzles.txt"), ...puzzleLines("bench/solver_hard_puzzles.txt"),
          ...puzzleLines("examples/puzzle-book.txt")];
}


// The native program's answer as a value: `args` with --json, the puzzle
// text on standard input ("-"), which the program reads as the module reads
// a text (comments and blank lines skipped, up to its 26th number).
// `lines`: JSON Lines.
function nativeJson(args, text, lines = false) {
  const run = native([...args, "--json", "-"], text);
  const out = run.stdout.split("\n").slice(0, -1).map((l) => JSON.parse(l));
  return { status: run.status, stderr: run.stderr, value: lines ? out : out[0] };
}
// The program's text for the same input, as format() must give it.
const nativeText = (args, text) => native([...args, "-"], text);

// What a refusal must carry: the program's error value, its message
// without the program's name.
function refusal(error, status = 1) {
  return (e) => {
    assert.ok(e instanceof sumgrid.SumgridError, `${e}`);
    assert.deepEqual({ message: e.message, status: e.status, kind: e.kind, line: e.line, position: e.position,
                       place: e.place, found: e.found },
                     { ...error, status });
    assert.ok(!e.message.startsWith("sumgrid: ") && !e.message.includes("--help"), e.message);
    return true;
  };
}
// The fields of the program's error value.
const refusedAs = (error) => ({ message: error.message, kind: error.kind, line: error.line,
                                position: error.position, place: error.place, found: error.found });

// solve() and count() from the program's JSON.
const shaped = {
  solve: ({ completion }) => (completion === null ? null : { cells: completion }),
  count: ({ completions }) => completions,
};

// The puzzle's numbers, as the module takes them.
const numbers = (line) => {
  const n = line.trim().split(/\s+/).map(Number);
  return { targets: n.slice(0, 10), cells: n.slice(10) };
};

describe("solve, count and grade, puzzle by puzzle, as --batch --json", () => {
  const lines = corpus();
  const answers = (options) => native(["--batch", ...options, "--json"], lines.join("\n") + "\n")
    .stdout.split("\n").slice(0, -1).map((l) => JSON.parse(l));

  test("solve gives the completion --batch --json gives, or null", () => {
    const expected = answers([]);
    assert.equal(expected.length, lines.length, "one native answer a line");
    lines.forEach((line, k) => {
      const { completion } = expected[k];
      const want = completion === null ? null : { cells: completion };
      assert.deepEqual(sumgrid.solve(line), want, `line ${k + 1}: ${line}`);
    });
    // The corpus reaches both kinds of answer.
    assert.ok(expected.filter((a) => a.completion === null).length > 20);
    assert.ok(expected.filter((a) => a.completion !== null).length > 300);
  });

  test("count gives the number --batch --count --json gives", () => {
    const expected = answers(["--count"]);
    lines.forEach((line, k) => assert.equal(sumgrid.count(line), expected[k].completions, `line ${k + 1}: ${line}`));
    assert.ok(expected.some((a) => a.completions > 1000), "some puzzle has many completions");
  });

  test("grade gives the grade --batch --grade --json gives", () => {
    const expected = answers(["--grade"]);
    lines.forEach((line, k) => assert.equal(sumgrid.grade(line), expected[k].grade, `line ${k + 1}: ${line}`));
    // The corpus reaches several grades.
    assert.ok(new Set(expected.map((a) => a.grade)).size >= 4);
  });

  test("a puzzle as { targets, cells } answers as its text does", () => {
    const expected = answers(["--count"]);
    for (const k of [0, 100, 300, 350, 400]) {
      assert.equal(sumgrid.count(numbers(lines[k])), expected[k].completions, lines[k]);
    }
    const worst = corpus().find((line) => line.startsWith("2147483647"));
    assert.equal(sumgrid.solve(numbers(worst)), null);
  });
});

describe("a text is read as the program reads one puzzle, by every function alike", () => {
  // Texts the program reads or refuses; each function must do as it does,
  // a refusal with the program's error value.
  const texts = [
    ...badLines,
    "",
    "# only a note",
    "1 2\n3 x",
    `16 19 20 20 24\n20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 x 9`,
    `${worked}\nfoo`,
    `${worked}\n${worked}`,
    `# the worked example\n\n${worked}\n`,
    worked.split(" ").join("\n"),
    `${worked}  # a note\n`,
    `${worked}\r\n`,
    `  ${worked}`,
  ];
  const functions = ["solve", "count", "grade", "explain", "hint", "spare", "suggest", "all"];
  const call = (name, text) => (name === "all" ? [...sumgrid.all(text)] : sumgrid[name](text));
  const workedCount = nativeJson(["--count"], worked).value.completions;

  for (const text of texts) {
    test(`${JSON.stringify(text.slice(0, 40))}${text.length > 40 ? "..." : ""}: as the program`, () => {
      const expected = nativeJson(["--count"], text);
      if (expected.status === 0) {
        assert.equal(sumgrid.count(text), expected.value.completions);
        for (const name of functions) assert.doesNotThrow(() => call(name, text), name);
        if (expected.value.completions === workedCount) assert.deepEqual(sumgrid.explain(text), sumgrid.explain(worked));
        return;
      }
      assert.equal(expected.status, 1, expected.stderr);
      assert.equal(expected.stderr, `sumgrid: ${expected.value.error.message}\n`);
      for (const name of functions) assert.throws(() => call(name, text), refusal(refusedAs(expected.value.error)), name);
    });
  }

  test("the table holds texts read and texts refused for several reasons", () => {
    const outcomes = texts.map((text) => nativeJson(["--count"], text));
    assert.ok(outcomes.filter((o) => o.status === 0).length >= 5);
    const kinds = new Set(outcomes.filter((o) => o.status === 1).map((o) => o.value.error.kind));
    assert.ok(kinds.size >= 3, [...kinds].join(" "));
  });

  test("numbers out of range in { targets, cells } are refused as in text, with where they stand", () => {
    const n = numbers(worked);
    const cases = [
      { ...n, cells: n.cells.with(2, 2 ** 31) },
      { ...n, cells: n.cells.with(0, -(2 ** 31) - 1) },
      { ...n, targets: n.targets.with(1, 2 ** 40) },
      { ...n, targets: n.targets.with(9, 1e21) },
    ];
    for (const puzzle of cases) {
      const text = [...puzzle.targets, ...puzzle.cells].map((v) => BigInt(v).toString()).join(" ");
      const expected = nativeJson(["--count"], text);
      assert.equal(expected.status, 1, text);
      assert.ok(expected.value.error.place !== null, text);
      for (const name of functions) {
        assert.throws(() => call(name, puzzle), refusal(refusedAs(expected.value.error)), `${name}: ${text}`);
      }
    }
  });
});

describe("explain, hint, spare and suggest: the program's --json values, and its text by format()", () => {
  const generated = (level) =>
    nativeOutput(["--generate", "1", "--seed", "7", "--difficulty", level]).trim().split("\n")[1];
  const filled = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 5 7 2 4 9 2 6 1 4 5 9";
  // Medium, seed 7, with a wrong 2 typed in row 1, column 2 (its answer is 6).
  const mistaken = generated("medium").split(" ").map((n, i) => (i === 11 ? "2" : n)).join(" ");
  const puzzles = [
    ...["easy", "medium", "hard", "expert"].map((level) => ({ name: level, line: generated(level) })),
    { name: "several completions", line: worked },
    { name: "the open grid", line: puzzleFile("examples/empty-grid.txt") },
    { name: "no completion: a given that leaves a cell nothing", line: worked.replace(/ 9$/, " 1") },
    { name: "no completion: the targets' totals", line: worked.replace(/^16/, "17") },
    { name: "no completion: a person's wrong value", line: mistaken },
    { name: "every cell filled and right, every given spare", line: filled },
    { name: "every cell filled, two lines missed", line: filled.replace(/ 9$/, " 8") },
    ...corpus().slice(0, 12).map((line, k) => ({ name: `generated ${k + 1}`, line })),
    ...puzzleLines("bench/hard_puzzles.txt").slice(0, 4).map((line, k) => ({ name: `hard ${k + 1}`, line })),
  ];
  // The values as the module names them: the program's JSON, but for
  // in_the_way, and suggest's given with its text.
  const shaped = {
    explain: (v) => v,
    hint: ({ in_the_way: inTheWay, ...rest }) => ({ ...rest, inTheWay }),
    spare: (v) => v,
    suggest: ({ given, text }) => (given === null ? null : { ...given, text }),
    solve: ({ completion }) => (completion === null ? null : { cells: completion }),
    count: ({ completions }) => completions,
    grade: ({ grade }) => grade,
  };
  const options = { explain: ["--explain"], hint: ["--hint"], spare: ["--spare"], suggest: ["--suggest"],
                    solve: [], count: ["--count"], grade: ["--grade"] };
  for (const { name, line } of puzzles) {
    test(`${name}: each value as --json, each text as the program prints it`, () => {
      for (const [mode, args] of Object.entries(options)) {
        const expected = nativeJson(args, line);
        assert.equal(expected.status, 0, `${mode}: ${expected.stderr}`);
        const value = sumgrid[mode](line);
        assert.deepEqual(value, shaped[mode](expected.value), `${mode} ${line}`);
        if (mode === "suggest" && value === null) {
          assert.throws(() => sumgrid.format(mode, value), TypeError);
          continue;
        }
        assert.equal(sumgrid.format(mode, value), nativeText(args, line).stdout, `format ${mode} ${line}`);
      }
    });
  }

  test("the table reaches each kind of hint, every grade, suggestions and spare givens", () => {
    const hints = new Set(puzzles.map(({ line }) => sumgrid.hint(line).kind));
    assert.deepEqual([...hints].sort(), ["filled", "misses", "narrows", "none", "value"]);
    const grades = new Set(puzzles.map(({ line }) => sumgrid.grade(line)));
    for (const g of ["easy", "medium", "hard", "expert", "none", "several"]) assert.ok(grades.has(g), g);
    assert.ok(puzzles.some(({ line }) => sumgrid.suggest(line) !== null));
    assert.ok(puzzles.some(({ line }) => sumgrid.spare(line).spare.length > 0));
  });

  // The four cells of each line or group, by the name a sentence gives it.
  const cellsOf = { "the main diagonal": [1, 2, 3, 4].map((k) => `row ${k}, column ${k}`),
                    "the anti-diagonal": [1, 2, 3, 4].map((k) => `row ${k}, column ${5 - k}`),
                    "the centre cells": ["row 2, column 2", "row 2, column 3", "row 3, column 2", "row 3, column 3"],
                    "the corner cells": ["row 1, column 1", "row 1, column 4", "row 4, column 1", "row 4, column 4"],
                    "the middle cells of rows 1 and 4": ["row 1, column 2", "row 1, column 3", "row 4, column 2", "row 4, column 3"],
                    "the middle cells of columns 1 and 4": ["row 2, column 1", "row 3, column 1", "row 2, column 4", "row 3, column 4"] };
  for (let k = 1; k <= 4; ++k) {
    cellsOf[`row ${k}`] = [1, 2, 3, 4].map((c) => `row ${k}, column ${c}`);
    cellsOf[`column ${k}`] = [1, 2, 3, 4].map((r) => `row ${r}, column ${k}`);
  }
  const named = ({ row, column }) => `row ${row}, column ${column}`;
  // Values as the sentences word them: "5", "1 to 4", "1, 3 or 5", "no value".
  function wording(values) {
    if (values.length === 0) return "no value";
    const [low, high] = [values[0], values.at(-1)];
    if (values.length >= 3 && high - low + 1 === values.length) return `${low} to ${high}`;
    return values.length === 1 ? String(low) : `${values.slice(0, -1).join(", ")} or ${high}`;
  }
  // What a step's data say must agree with its sentence: the rule in its
  // closing tag, the line or group it is about, the cell it settles (the last
  // one it names) and the values left there.
  function agrees(step, where) {
    const tag = /\(([a-z ]+)(?:: [a-z ]+)?\)$/.exec(step.text);
    assert.equal(tag?.[1], step.rule, where);
    const line = /^if .*? a cell of (.+?) \(-?\d+\) without|^(.+?) adds? up to/.exec(step.text);
    const name = (line[1] ?? line[2]).replace(/ \(.*$/, "");
    assert.deepEqual(step.cells.map(named).sort(), [...cellsOf[name]].sort(), where);
    const cells = [...step.text.matchAll(/row \d, column \d/g)];
    if (step.cell === null) {
      assert.match(step.text, /are all given and make/, where);
      assert.deepEqual(step.values, [], where);
      return;
    }
    const last = cells.at(-1);
    assert.equal(last[0], named(step.cell), where);
    const rest = step.text.slice(last.index + last[0].length);
    const left = /^(?: is not \d: it is| is) (.+) \([a-z :]+\)$/.exec(rest);
    if (left) {
      assert.equal(left[1], wording(step.values), where);
    } else {
      assert.match(step.text, /nothing fits/, where);
      assert.deepEqual(step.values, [], where);
    }
    assert.ok(step.values.every((v, k) => v >= 1 && v <= 9 && (k === 0 || v > step.values[k - 1])), where);
  }

  for (const { name, line } of puzzles.slice(0, 11)) {
    test(`${name}: each step's data agree with its sentence`, () => {
      const explanation = sumgrid.explain(line);
      explanation.steps.forEach((s, k) => {
        assert.equal(s.number, k + 1);
        agrees(s, `${name}, step ${k + 1}`);
      });
      const hint = sumgrid.hint(line);
      hint.steps.forEach((s, k) => agrees(s, `${name}, hint step ${k + 1}`));
      if (hint.kind === "value") {
        assert.equal(hint.steps.map((s) => s.text).join("; then "), hint.text);
        const last = hint.steps.at(-1);
        assert.deepEqual(hint.placed, { ...last.cell, value: last.values[0] }, "the last step places a value");
      } else {
        assert.equal(hint.placed, null);
      }
      // Only a narrowing hint on a puzzle with one completion is given a
      // value by search, and it is that completion's.
      assert.equal(hint.searched !== null, hint.kind === "narrows" && sumgrid.count(line) === 1);
      if (hint.searched !== null) {
        const { row, column, value } = hint.searched;
        assert.equal(sumgrid.solve(line).cells[(row - 1) * 4 + column - 1], value);
      }
    });
  }

  test("each level's hint, placed and asked again, reaches the completion", () => {
    for (const level of ["easy", "medium", "hard", "expert"]) {
      const puzzle = numbers(generated(level));
      const answer = nativeOutput(["--batch"], generated(level) + "\n").trim().split(" ").slice(10).map(Number);
      for (let hint = sumgrid.hint(puzzle); hint.kind !== "filled"; hint = sumgrid.hint(puzzle)) {
        assert.equal(hint.kind, "value", `${level}: ${hint.text}`);
        const { row, column, value } = hint.placed;
        const i = (row - 1) * 4 + column - 1;
        assert.equal(puzzle.cells[i], 0, `${level}: a placed value goes in an open cell`);
        assert.equal(value, answer[i], `${level}: row ${row}, column ${column}`);
        puzzle.cells[i] = value;
      }
      assert.deepEqual(puzzle.cells, answer);
    }
  });
});

describe("all: a lazy iterator, paged by offset and max, as --all --json", () => {
  const open = puzzleFile("examples/empty-grid.txt");
  const several = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 0 0 0 0 0 0 0 0 0 0 0 0";
  const listed = new Map();
  const completions = (line) => {
    if (!listed.has(line)) listed.set(line, nativeJson(["--all"], line, true).value.map((c) => ({ cells: c.completion })));
    return listed.get(line);
  };
  const cases = [
    { line: worked, options: undefined },
    { line: worked, options: { max: 1 } },
    { line: worked, options: { offset: 1 } },
    { line: worked, options: { offset: 2 } },
    { line: worked, options: { offset: 5, max: 3 } },
    { line: several, options: {} },
    { line: several, options: { offset: 63, max: 3 } },
    { line: several, options: { offset: 64, max: 200 } },
    { line: several, options: { offset: 300 } },
    { line: several, options: { max: 358 } },
    { line: several, options: { max: 359 } },
    { line: puzzleFile("examples/no-solution.txt"), options: { max: 5 } },
    { line: open, options: { max: 40 } },
    { line: open, options: { offset: 1000, max: 5000 } },
    { line: open, options: { offset: 143_000, max: 1000 } },
    { line: open, options: { offset: 143_141 } },
    { line: open, options: { offset: Number.MAX_SAFE_INTEGER, max: Number.MAX_SAFE_INTEGER } },
    { line: open, options: undefined },
  ];
  for (const { line, options } of cases) {
    test(`${line === open ? "the open grid" : line.slice(-20)}, ${JSON.stringify(options)}: a slice of --all`, () => {
      const { offset = 0, max = Infinity } = options ?? {};
      const expected = completions(line).slice(offset, offset + max);
      const got = [...sumgrid.all(line, options)];
      assert.deepEqual(got, expected);
      if (line === open && options === undefined) assert.equal(got.length, 143_142);
    });
  }

  test("format() of all() is what --all prints", () => {
    for (const line of [worked, several, puzzleFile("examples/no-solution.txt")]) {
      assert.equal(sumgrid.format("all", sumgrid.all(line)), nativeText(["--all"], line).stdout);
    }
  });

  test("it is an iterator that lists as it is taken: each next() goes on where the last stopped", () => {
    const iterator = sumgrid.all(several);
    assert.equal(iterator[Symbol.iterator](), iterator);
    const expected = completions(several);
    for (let k = 0; k < expected.length; ++k) assert.deepEqual(iterator.next(), { value: expected[k], done: false });
    assert.equal(iterator.next().done, true);
  });

  test("a bad puzzle throws at the call, not at the first next()", () => {
    const line = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 x 9";
    const expected = nativeJson(["--all"], line, true).value.at(-1).error;
    assert.throws(() => sumgrid.all(line), refusal(refusedAs(expected)));
  });

  test("a max below 1 or an offset below 0 is refused in a caller's words", () => {
    const none = { kind: null, line: null, position: null, place: null, found: null };
    assert.throws(() => sumgrid.all(worked, { max: 0 }), refusal({ ...none, message: "max must be at least 1" }, 2));
    assert.throws(() => sumgrid.all(worked, { max: -3 }), refusal({ ...none, message: "max must be at least 1" }, 2));
    assert.throws(() => sumgrid.all(worked, { offset: -1 }),
                  refusal({ ...none, message: "offset must be at least 0" }, 2));
    for (const options of [{ max: 2 ** 53 }, { offset: 1e300 }]) assert.throws(() => sumgrid.all(worked, options), RangeError);
  });
});

describe("generate: the seed used and the puzzles, as --generate --json", () => {
  const made = (args) => {
    const lines = native([...args, "--json"]).stdout.split("\n").slice(0, -1).map((l) => JSON.parse(l));
    return lines.slice(1).map(({ targets, cells }) => ({ targets, cells }));
  };
  const cases = [
    { name: "300 from seed 7", n: 300, seed: 7, seedText: "7" },
    { name: "the largest seed, as a bigint", n: 5, seed: 18446744073709551615n, seedText: "18446744073709551615" },
    { name: "the largest safe integer", n: 2, seed: 2 ** 53 - 1, seedText: "9007199254740991" },
    { name: "a bigint just past it", n: 2, seed: 2n ** 53n + 1n, seedText: "9007199254740993" },
    { name: "seed 0, a count as a bigint", n: 3n, seed: 0, seedText: "0" },
    ...["easy", "medium", "hard", "expert"].map((level) =>
      ({ name: level, n: 5, seed: 7, seedText: "7", difficulty: level })),
  ];
  for (const { name, n, seed, seedText, difficulty } of cases) {
    test(name, () => {
      const args = ["--generate", String(n), "--seed", seedText, ...(difficulty ? ["--difficulty", difficulty] : [])];
      const value = sumgrid.generate(n, seed, difficulty && { difficulty });
      assert.deepEqual(value, { seed: BigInt(seedText), difficulty: difficulty ?? null, puzzles: made(args) });
      assert.equal(sumgrid.format("generate", value), nativeOutput(args));
    });
  }

  test("without a seed, the one drawn is returned and makes the same puzzles", () => {
    const { seed, puzzles } = sumgrid.generate(2);
    assert.equal(typeof seed, "bigint");
    assert.deepEqual(puzzles, made(["--generate", "2", "--seed", String(seed)]));
  });

  test("a seed that is a number but not a safe integer, or beyond 64 bits, is a RangeError, never rounded", () => {
    for (const seed of [2 ** 53 + 1, 2 ** 53, 1.5, 0.5, NaN, Infinity, -Infinity, -1, -1n, 2n ** 64n]) {
      assert.throws(() => sumgrid.generate(1, seed), (e) => e.constructor === RangeError && e.message.includes("seed"),
                    String(seed));
    }
  });

  test("a count below 1 or an unknown difficulty is refused in a caller's words", () => {
    const none = { kind: null, line: null, position: null, place: null, found: null };
    assert.throws(() => sumgrid.generate(0, 1), refusal({ ...none, message: "n must be at least 1" }, 2));
    assert.throws(() => sumgrid.generate(1, 1, { difficulty: "tricky" }), refusal({ ...none,
      message: 'difficulty must be "easy", "medium", "hard", "expert" or "beyond", not "tricky"' }, 2));
    assert.throws(() => sumgrid.generate(2n ** 64n, 1), refusal({ ...none, message: "n must be at most 18446744073709551615" }, 2));
  });

  test("a difficulty not found within the attempts is a SumgridError with status 3", () => {
    const run = native(["--generate", "2", "--seed", "1", "--difficulty", "beyond", "--json"]);
    assert.equal(run.status, 3);
    const error = JSON.parse(run.stdout.trim().split("\n").at(-1)).error;
    assert.equal(error.kind, "not_found");
    assert.throws(() => sumgrid.generate(2, 1, { difficulty: "beyond" }), refusal({
      ...refusedAs(error), message: run.stderr.trim().replace(/^sumgrid: /, "") }, 3));
  });

  test("an aborted signal stops it before it starts", () => {
    assert.throws(() => sumgrid.generate(5, 1, { signal: AbortSignal.abort() }),
                  (e) => e instanceof DOMException && e.name === "AbortError");
    assert.throws(() => sumgrid.generate(5, 1, { signal: "stop" }), TypeError);
  });

  test("an option it does not take is refused, not passed over", () => {
    // The command line's --symmetry and --givens are not offered here: a
    // caller who passes them must not get puzzles of another shape.
    assert.throws(() => sumgrid.generate(1, 1, { symmetry: "rotate", givens: 6 }),
                  (e) => e.constructor === TypeError && /no option "symmetry"/.test(e.message));
    assert.throws(() => sumgrid.all(worked, { maximum: 3 }), TypeError);
    const reason = new Error("stopped");
    assert.throws(() => sumgrid.generate(5, 1, { signal: AbortSignal.abort(reason) }), (e) => e === reason);
  });
});

describe("batch, a whole file in one call, as --batch", () => {
  const benchFile = (name) => readFileSync(join(sourceDir, "bench", name), "utf8");
  // Good lines and bad ones, comments, a blank line, a line that ends in
  // "\r\n" and a last line without a line break: a message must name the
  // bad line's place in the whole file, and the good lines after a bad one
  // must still be answered.
  const mixed = [worked, "# a note", badLines[0], "", ...corpus().slice(0, 40), badLines[3],
                 `${worked}\r`, ...badLines.slice(4), ...corpus().slice(300, 320), badLines[1]].join("\n");
  const files = [
    { name: "the hard set", text: benchFile("hard_puzzles.txt"), status: 0 },
    { name: "the solver's hard set", text: benchFile("solver_hard_puzzles.txt"), status: 0 },
    { name: "the most-completions set", text: benchFile("most_completions_puzzles.txt"), status: 0 },
    { name: "the well-posed set", text: nativeOutput(["--generate", "2000", "--seed", "20261213"]), status: 0 },
    { name: "bad lines among good ones", text: mixed, status: 1 },
    { name: "an empty file", text: "", status: 0 },
  ];
  const modes = [["solve", []], ["count", ["--count"]], ["grade", ["--grade"]]];
  for (const { name, text, status } of files) {
    for (const [mode, options] of modes) {
      test(`${name}, ${mode}: what --batch ${options.join(" ")} prints`, () => {
        const run = native(["--batch", ...options], text);
        assert.equal(run.status, status, run.stderr);
        const expected = run.stdout.replace(/\n$/, "");
        if (status === 0) {
          assert.equal(sumgrid.batch(text, mode), expected);
          return;
        }
        assert.throws(() => sumgrid.batch(text, mode), (e) =>
          e instanceof sumgrid.SumgridError && e.status === 1 && e.message === run.stderr.replace(/\n$/, "") &&
          e.output === expected);
      });
    }
  }
});

describe("format: a value as the program prints it", () => {
  test("solve, count and grade, for none, one and several completions", () => {
    for (const line of [worked, puzzleFile("examples/no-solution.txt"), generated1()]) {
      for (const [mode, args] of [["solve", []], ["count", ["--count"]], ["grade", ["--grade"]]]) {
        assert.equal(sumgrid.format(mode, sumgrid[mode](line)), nativeText(args, line).stdout, `${mode}: ${line}`);
      }
    }
  });

  test("a mode it does not know, or a value not of its shape, is a TypeError", () => {
    for (const mode of ["batch", "Solve", 3, undefined]) assert.throws(() => sumgrid.format(mode, 1), TypeError);
    assert.throws(() => sumgrid.format("explain", 5), TypeError);
    assert.throws(() => sumgrid.format("solve", "none"), TypeError);
  });
});
function generated1() {
  return nativeOutput(["--generate", "1", "--seed", "3"]).trim().split("\n")[1];
}

describe("big input and big answers, as the program gives them", () => {
  // Lines of millions of characters: digits that make one number far beyond
  // 32 bits (refused), and the worked example behind zeros or blanks (read).
  const long = 20_000_000;
  const lines = [
    { name: "4 million digits", line: "1".repeat(4_000_000) },
    { name: "8 million digits", line: "1".repeat(8_000_000) },
    { name: "16 million digits", line: "1".repeat(16_000_000) },
    { name: "20 million digits", line: "1".repeat(long) },
    { name: "a target behind 20 million zeros", line: "0".repeat(long) + worked },
    { name: "the puzzle behind 20 million blanks", line: " ".repeat(long) + worked },
    { name: "20 million blanks after the puzzle", line: worked + " ".repeat(long) },
    { name: "the 27th number after 20 million blanks", line: worked + " ".repeat(long) + "7" },
  ];
  for (const { name, line } of lines) {
    test(`${name}: solve and count as the program`, () => {
      for (const [run, args, shape] of [[sumgrid.solve, [], shaped.solve], [sumgrid.count, ["--count"], shaped.count]]) {
        const expected = nativeJson(args, line);
        if (expected.status === 0) {
          assert.deepEqual(run(line), shape(expected.value));
        } else {
          assert.throws(() => run(line), refusal(refusedAs(expected.value.error)));
        }
      }
    });
  }

  test("generate(200000, 1) is --generate 200000 --seed 1", () => {
    const expected = nativeOutput(["--generate", "200000", "--seed", "1"]);
    assert.ok(expected.length > 10_000_000);
    assert.equal(sumgrid.format("generate", sumgrid.generate(200_000, 1)), expected);
  });
});
describe("arguments of the wrong type", () => {
  // Each is refused before the program sees it, by a TypeError that names
  // the argument; the program never reads "undefined" as a puzzle.
  const n = numbers(worked);
  const cases = [
    { call: "solve", args: [], argument: "puzzle" },
    { call: "solve", args: [5], argument: "puzzle" },
    { call: "count", args: [null], argument: "puzzle" },
    { call: "all", args: [null], argument: "puzzle" },
    { call: "grade", args: [["16"]], argument: "puzzle" },
    { call: "explain", args: [undefined], argument: "puzzle" },
    { call: "hint", args: [true], argument: "puzzle" },
    { call: "spare", args: [], argument: "puzzle" },
    { call: "suggest", args: [7], argument: "puzzle" },
    { call: "solve", args: [() => worked], argument: "puzzle" },
    { call: "count", args: [Symbol("line")], argument: "puzzle" },
    { call: "solve", args: [{}], argument: "puzzle.targets" },
    { call: "solve", args: [{ targets: n.targets }], argument: "puzzle.cells" },
    { call: "count", args: [{ targets: n.targets.slice(1), cells: n.cells }], argument: "puzzle.targets" },
    { call: "grade", args: [{ targets: n.targets, cells: [...n.cells, 0] }], argument: "puzzle.cells" },
    { call: "explain", args: [{ targets: n.targets, cells: n.cells.with(3, 1.5) }], argument: "puzzle.cells[3]" },
    { call: "hint", args: [{ targets: n.targets.with(0, "16"), cells: n.cells }], argument: "puzzle.targets[0]" },
    { call: "spare", args: [{ targets: n.targets, cells: n.cells.with(0, NaN) }], argument: "puzzle.cells[0]" },
    { call: "suggest", args: [{ targets: n.targets, cells: n.cells.with(15, 9n) }], argument: "puzzle.cells[15]" },
    { call: "all", args: [worked, 5], argument: "options" },
    { call: "all", args: [worked, { max: 1.5 }], argument: "max" },
    { call: "all", args: [worked, { max: "3" }], argument: "max" },
    { call: "all", args: [worked, { offset: null }], argument: "offset" },
    { call: "all", args: [worked, { offset: 2n }], argument: "offset" },
    { call: "generate", args: [], argument: "n" },
    { call: "generate", args: [2.5, 1], argument: "n" },
    { call: "generate", args: ["3", 1], argument: "n" },
    { call: "generate", args: [NaN, 1], argument: "n" },
    { call: "generate", args: [{}, 1], argument: "n" },
    { call: "generate", args: [2, null], argument: "seed" },
    { call: "generate", args: [2, "7"], argument: "seed" },
    { call: "generate", args: [2, [7]], argument: "seed" },
    { call: "generate", args: [2, 7, "hard"], argument: "options" },
    { call: "generate", args: [2, 7, { difficulty: 3 }], argument: "difficulty" },
    { call: "generate", args: [2, 7, { difficulty: null }], argument: "difficulty" },
    { call: "batch", args: [], argument: "text" },
    { call: "batch", args: [[worked], "solve"], argument: "text" },
    { call: "batch", args: [worked], argument: "mode" },
    { call: "batch", args: [worked, 0], argument: "mode" },
    { call: "batch", args: [worked, "Solve"], argument: "mode" },
    { call: "batch", args: [worked, "explain"], argument: "mode" },
    { call: "format", args: ["explain!", {}], argument: "mode" },
  ];
  for (const { call, args, argument } of cases) {
    const shown = JSON.stringify(args, (k, v) => (v === worked ? "line" : typeof v === "bigint" ? `${v}n` : v));
    test(`${call}(${shown}) names ${argument}`, () => {
      assert.throws(() => sumgrid[call](...args),
                    (e) => e.constructor === TypeError && e.message.startsWith(`${call}(): ${argument} must be`));
    });
  }

  test("the module still answers after each refusal", () => {
    for (const { call, args } of cases) assert.throws(() => sumgrid[call](...args), TypeError);
    assert.deepEqual(sumgrid.solve(worked), shaped.solve(nativeJson([], worked).value));
  });
});

// Runs `script` in a child Node, with the module as `sumgrid` and `options`
// for Node, and gives what it wrote.
function child(script, options = []) {
  const source = `import * as sumgrid from ${JSON.stringify(pathToFileURL(join(pageDir, "sumgrid.mjs")).href)};\n` +
                 `const outcome = (f) => { try { return { value: f() }; } catch (e) {` +
                 ` return { error: e.constructor.name, message: e.message, cause: e.cause?.constructor.name }; } };\n` +
                 script;
  const run = spawnSync(process.execPath, [...options, "--input-type=module", "-e", source],
                        { encoding: "utf8", maxBuffer: 1 << 26 });
  if (run.error) throw run.error;
  return run;
}

describe("nothing on the console, and a fresh start after an abort", () => {
  test("failing calls write nothing but the child's own report", () => {
    const bad = badLines[3];
    const run = child(`
      const outcomes = [
        outcome(() => sumgrid.solve(${JSON.stringify(bad)})),
        outcome(() => sumgrid.all("1".repeat(4_000_000))),
        outcome(() => sumgrid.grade("x")),
        outcome(() => sumgrid.all(${JSON.stringify(worked)}, { max: 0 })),
        outcome(() => sumgrid.generate(2, 1, { difficulty: "beyond" })),
        outcome(() => sumgrid.solve()),
        outcome(() => sumgrid.generate(1.5)),
      ];
      process.stdout.write(JSON.stringify(outcomes));`);
    assert.equal(run.stderr, "");
    assert.equal(run.status, 0);
    const outcomes = JSON.parse(run.stdout);
    assert.deepEqual(outcomes.map((o) => o.error),
                     ["SumgridError", "SumgridError", "SumgridError", "SumgridError", "SumgridError",
                      "TypeError", "TypeError"]);
    assert.equal(outcomes[0].message, nativeJson([], bad).value.error.message);
    assert.equal(outcomes[1].message, nativeJson(["--all"], "1".repeat(4_000_000), true).value.at(-1).error.message);
    assert.equal(outcomes[3].message, "max must be at least 1");
  });

  test("after the WebAssembly aborts, the next calls answer as the program does", () => {
    // V8 is told to let no WebAssembly memory grow beyond the first 16 MiB,
    // so that 300,000 puzzles' JSON, which needs more, runs out of memory
    // inside the WebAssembly: a real abort, cheaply. all() on the open grid
    // lists in pages, so that its first completions, or 2000 of them, need
    // no more than that.
    const open = puzzleFile("examples/empty-grid.txt");
    const run = child(`
      const outcomes = [
        outcome(() => sumgrid.generate(300000, 1)),
        outcome(() => sumgrid.solve(${JSON.stringify(worked)})),
        outcome(() => [...sumgrid.all(${JSON.stringify(worked)})]),
        outcome(() => [...sumgrid.all(${JSON.stringify(open)}, { max: 2000 })]),
        outcome(() => sumgrid.all(${JSON.stringify(open)}).next().value),
        outcome(() => sumgrid.solve(${JSON.stringify(badLines[3])})),
      ];
      process.stdout.write(JSON.stringify(outcomes));`, ["--wasm-max-mem-pages=256"]);
    assert.equal(run.stderr, "");
    assert.equal(run.status, 0);
    const [aborted, solved, listed, first, one, refused] = JSON.parse(run.stdout);
    assert.equal(aborted.error, "Error");
    assert.equal(aborted.cause, "RuntimeError");
    assert.match(aborted.message, /^the WebAssembly aborted/);
    assert.deepEqual(solved.value, shaped.solve(nativeJson([], worked).value));
    const completions = (line, max) => nativeJson(["--all", "--max", String(max)], line, true).value
      .map((c) => ({ cells: c.completion }));
    assert.deepEqual(listed.value, completions(worked, 10));
    assert.deepEqual(first.value, completions(open, 2000));
    assert.deepEqual(one.value, completions(open, 1)[0]);
    assert.equal(refused.error, "SumgridError");
    assert.equal(refused.message, nativeJson([], badLines[3]).value.error.message);
  });
});

test("the declarations name exactly what the module exports", () => {
  const declarations = readFileSync(join(pageDir, "sumgrid.d.ts"), "utf8");
  const declared = [...declarations.matchAll(/^export (?:function|class) (\w+)/gm)].map((m) => m[1]);
  assert.deepEqual(declared.sort(), Object.keys(sumgrid).sort());
});
