// sumgrid.mjs against the native program: the same input gives the same
// bytes, line for line, and a bad line the same message.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";
import { pathToFileURL } from "node:url";

import { native, nativeOutput, pageDir, puzzleFile, puzzleLines, sourceDir, worked } from "./support.mjs";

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

// Lines the batch refuses, each with the program's message.
const badLines = [
  "1 2 3",
  "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9 7",
  "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9 x",
  "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 five 0 0 9",
  "4294967296 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9",
  "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9e",
];

// Runs the module's `answer` on each line and the native batch on all of
// them; a bad line must throw what the batch says about it.
function compareBatch(lines, answer, options) {
  const run = native(["--batch", ...options], lines.join("\n") + "\n");
  const expected = run.stdout.split("\n").slice(0, -1);
  const messages = run.stderr.split("\n").slice(0, -1);
  assert.equal(expected.length, lines.length, "one native answer a line");
  let errors = 0;
  lines.forEach((line, k) => {
    if (expected[k] !== "error") {
      assert.equal(answer(line), expected[k], `line ${k + 1}: ${line}`);
      return;
    }
    const message = messages[errors++].replace(/^sumgrid: line \d+:/, "sumgrid: line 1:");
    assert.throws(() => answer(line), (e) => e.name === "SumgridError" && e.message === message &&
                                             e.status === 1 && e.output === "error",
                  `line ${k + 1}: ${line}`);
  });
  assert.equal(errors, messages.length);
  return expected;
}

describe("solve and count, line for line as --batch", () => {
  const lines = [...corpus(), ...badLines];

  test("solve gives what --batch prints", () => {
    const answers = compareBatch(lines, sumgrid.solve, []);
    // The corpus reaches every kind of answer.
    assert.ok(answers.filter((a) => a === "none").length > 20);
    assert.ok(answers.filter((a) => a.split(" ").length === 26).length > 300);
    assert.equal(answers.filter((a) => a === "error").length, badLines.length);
  });

  test("count gives what --batch --count prints", () => {
    const counts = compareBatch(lines, sumgrid.count, ["--count"]);
    assert.ok(counts.some((c) => Number(c) > 1000), "some puzzle has many completions");
  });

  test("a comment or blank line gives nothing, as in a batch; a line break is refused", () => {
    assert.equal(sumgrid.solve("# a note"), "");
    assert.equal(sumgrid.count("   "), "");
    assert.throws(() => sumgrid.solve(`${worked}\n${worked}`), TypeError);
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

describe("all, as --all --max", () => {
  const cases = [
    { name: "worked example, all", line: worked, max: undefined },
    { name: "worked example, first", line: worked, max: 1 },
    { name: "empty grid, first 40", line: puzzleFile("examples/empty-grid.txt"), max: 40 },
    { name: "no completion", line: puzzleFile("examples/no-solution.txt"), max: 5 },
    { name: "max as text beyond 32 bits", line: worked, max: "18446744073709551615" },
  ];
  for (const c of cases) {
    test(c.name, () => {
      const args = c.max === undefined ? ["--all"] : ["--all", "--max", String(c.max)];
      const expected = nativeOutput(args, c.line + "\n");
      assert.equal(sumgrid.all(c.line, c.max), expected.replace(/\n$/, ""));
    });
  }

  test("a bad puzzle gives the program's message", () => {
    const line = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 x 9";
    const run = native(["--all"], line);
    assert.equal(run.status, 1);
    assert.throws(() => sumgrid.all(line), { name: "SumgridError", message: run.stderr.trim() });
  });

  test("a bad --max is refused in the command line's words", () => {
    for (const max of [0, "-1", "two", "18446744073709551616", "5½", ""]) {
      const run = native(["--all", "--max", String(max)], worked);
      assert.equal(run.status, 2);
      assert.throws(() => sumgrid.all(worked, max), { name: "SumgridError", status: 2, message: run.stderr.trim() });
    }
  });
});

describe("generate, as --generate N --seed S", () => {
  const cases = [
    { name: "300 from seed 7", n: 300, seed: 7 },
    { name: "the largest seed, as a bigint", n: 5, seed: 18446744073709551615n },
    { name: "seed and count as text", n: "3", seed: "0" },
  ];
  for (const c of cases) {
    test(c.name, () => {
      const expected = nativeOutput(["--generate", String(c.n), "--seed", String(c.seed)]);
      assert.equal(sumgrid.generate(c.n, c.seed), expected.replace(/\n$/, ""));
    });
  }

  test("without a seed, the comment line names the one drawn", () => {
    const text = sumgrid.generate(2);
    const seed = /^# sumgrid --generate 2 --seed (\d+)\n/.exec(text)[1];
    assert.equal(text, nativeOutput(["--generate", "2", "--seed", seed]).replace(/\n$/, ""));
  });

  test("a bad count, seed or difficulty is refused in the command line's words", () => {
    const cases = [[0, 1], [1, -1], [1, "18446744073709551616"], ["2x", 1], [1, 1, "silly"], [1, 1, "Hard"],
                   ["", 1], [1, ""], [1, 1, ""]];
    for (const [n, seed, difficulty] of cases) {
      const args = ["--generate", String(n), "--seed", String(seed)];
      if (difficulty !== undefined) args.push("--difficulty", difficulty);
      const run = native(args);
      assert.equal(run.status, 2);
      assert.throws(() => sumgrid.generate(n, seed, difficulty),
                    { name: "SumgridError", status: 2, message: run.stderr.trim() });
    }
  });
});

describe("grade, explain and hint, as the options", () => {
  const lines = [...corpus(), ...badLines];

  test("grade gives what --grade prints, which --batch --grade prints a line", () => {
    const run = native(["--batch", "--grade"], lines.join("\n") + "\n");
    const expected = run.stdout.split("\n").slice(0, -1);
    assert.equal(expected.length, lines.length);
    lines.forEach((line, k) => {
      if (expected[k] !== "error") {
        assert.equal(sumgrid.grade(line), expected[k], `line ${k + 1}: ${line}`);
        return;
      }
      // --grade reads the puzzle as the run without options does: what
      // follows the 26th number is never read.
      const alone = native(["--grade"], line);
      if (alone.status === 0) {
        assert.equal(sumgrid.grade(line), alone.stdout.replace(/\n$/, ""), `line ${k + 1}: ${line}`);
      } else {
        assert.throws(() => sumgrid.grade(line), { name: "SumgridError", message: alone.stderr.trim() });
      }
    });
    // The corpus reaches several grades.
    assert.ok(new Set(expected).size >= 4, [...new Set(expected)].join(" "));
  });

  test("explain, hint, spare and suggest give what their options print", () => {
    const sample = [worked, ...corpus().slice(0, 40), ...corpus().slice(300, 310),
                    puzzleFile("examples/empty-grid.txt"), badLines[3],
                    // every given spare
                    "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 5 7 2 4 9 2 6 1 4 5 9"];
    for (const line of sample) {
      for (const [option, run] of [["--explain", sumgrid.explain], ["--hint", sumgrid.hint],
                                   ["--spare", sumgrid.spare], ["--suggest", sumgrid.suggest]]) {
        const expected = native([option], line);
        if (expected.status === 0) {
          assert.equal(run(line), expected.stdout.replace(/\n$/, ""), `${option} ${line}`);
        } else {
          assert.throws(() => run(line), { name: "SumgridError", message: expected.stderr.trim() });
        }
      }
    }
  });

  const levels = ["easy", "medium", "hard", "expert"];
  for (const level of levels) {
    test(`generate with --difficulty ${level}`, () => {
      const expected = nativeOutput(["--generate", "5", "--seed", "7", "--difficulty", level]);
      assert.equal(sumgrid.generate(5, 7, level), expected.replace(/\n$/, ""));
    });
  }

  test("a difficulty not found within the attempts fails as the program does", () => {
    const run = native(["--generate", "2", "--seed", "1", "--difficulty", "beyond"]);
    assert.equal(run.status, 3);
    assert.throws(() => sumgrid.generate(2, 1, "beyond"), (e) =>
      e.status === 3 && e.message === run.stderr.trim() && e.output === run.stdout.replace(/\n$/, ""));
  });

  test("a difficulty the program does not know is refused", () => {
    assert.throws(() => sumgrid.generate(1, 1, "tricky"),
                  (e) => e.status === 2 && /^sumgrid: --difficulty: 'tricky'/.test(e.message));
  });
});

describe("steps and hintSteps: the explanation and the hint as data", () => {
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
    { name: "every cell filled and right", line: filled },
    { name: "every cell filled, two lines missed", line: filled.replace(/ 9$/, " 8") },
  ];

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
    const tag = /\(([a-z ]+)(?:: [a-z ]+)?\)$/.exec(step.sentence);
    assert.equal(tag?.[1], step.rule, where);
    const line = /^if .*? a cell of (.+?) \(-?\d+\) without|^(.+?) adds? up to/.exec(step.sentence);
    const name = (line[1] ?? line[2]).replace(/ \(.*$/, "");
    assert.deepEqual(step.cells.map(named).sort(), [...cellsOf[name]].sort(), where);
    const cells = [...step.sentence.matchAll(/row \d, column \d/g)];
    if (step.cell === null) {
      assert.match(step.sentence, /are all given and make/, where);
      assert.deepEqual(step.values, [], where);
      return;
    }
    const last = cells.at(-1);
    assert.equal(last[0], named(step.cell), where);
    const rest = step.sentence.slice(last.index + last[0].length);
    const left = /^(?: is not \d: it is| is) (.+) \([a-z :]+\)$/.exec(rest);
    if (left) {
      assert.equal(left[1], wording(step.values), where);
    } else {
      assert.match(step.sentence, /nothing fits/, where);
      assert.deepEqual(step.values, [], where);
    }
    assert.ok(step.values.every((v, k) => v >= 1 && v <= 9 && (k === 0 || v > step.values[k - 1])), where);
  }

  for (const { name, line } of puzzles) {
    test(`${name}: each step as --explain words it, the grade and the completion`, () => {
      const printed = nativeOutput(["--explain"], line).replace(/\n$/, "").split("\n");
      const explanation = sumgrid.steps(line);
      const numbered = printed.filter((l) => /^\d+\. /.test(l));
      assert.deepEqual(explanation.steps.map((s, k) => `${k + 1}. ${s.sentence}`), numbered);
      explanation.steps.forEach((s, k) => agrees(s, `${name}, step ${k + 1}`));
      assert.equal(`grade: ${explanation.grade}`, printed.at(-1));
      // Without a completion or a step that shows it, the hint's reason.
      const reason = explanation.grade === "none" && numbered.length === 0 ? 1 : 0;
      if (reason > 0) assert.equal(printed[numbered.length], sumgrid.hintSteps(line).sentence);
      const rows = printed.slice(numbered.length + reason, -1);
      assert.deepEqual(explanation.completion?.map((r) => r.map((v) => `${v} | `).join("")) ?? [], rows);
    });

    test(`${name}: the hint as --hint words it, of the kind it says`, () => {
      const printed = nativeOutput(["--hint"], line).replace(/\n$/, "");
      const hint = sumgrid.hintSteps(line);
      assert.equal(hint.sentence, printed);
      hint.steps.forEach((s, k) => agrees(s, `${name}, hint step ${k + 1}`));
      const kind = /^(the values given|the targets) allow no completion/.test(printed) ? "none"
        : /^(nothing left|every cell is filled)/.test(printed) ? "filled"
          : /^(no value follows|no step)/.test(printed) ? "narrows" : "value";
      assert.equal(hint.kind, kind);
      if (kind === "value") {
        assert.equal(hint.steps.map((s) => s.sentence).join("; then "), printed);
        assert.equal(hint.steps.at(-1).values.length, 1, "the last step places a value");
      } else if (kind === "none") {
        assert.equal(hint.steps.length, printed.includes(": ") && !printed.startsWith("the targets") ? 1 : 0);
        // The step, then any givens in the way of a completion.
        if (hint.steps.length > 0) {
          assert.ok(printed.replace(/; the puzzle has one completion without .*$/, "")
            .endsWith(`: ${hint.steps[0].sentence}`));
        }
      } else if (kind === "filled") {
        assert.deepEqual(hint.steps, []);
      } else {
        assert.ok(hint.steps.every((s) => s.values.length > 1), "a narrowing hint places nothing");
      }
      // Only a narrowing hint on a puzzle with one completion is given a
      // value by search, and it is that completion's.
      assert.equal(hint.search !== null, kind === "narrows" && sumgrid.count(line) === "1");
    });
  }

  test("each level's hint, placed and asked again, reaches the completion", () => {
    for (const level of ["easy", "medium", "hard", "expert"]) {
      const numbers = generated(level).split(" ");
      const answer = nativeOutput(["--batch"], numbers.join(" ") + "\n").trim().split(" ");
      for (let hint = sumgrid.hintSteps(numbers.join(" ")); hint.kind !== "filled";
        hint = sumgrid.hintSteps(numbers.join(" "))) {
        assert.equal(hint.kind, "value", `${level}: ${hint.sentence}`);
        const { cell, values } = hint.steps.at(-1);
        const i = 10 + (cell.row - 1) * 4 + cell.column - 1;
        assert.equal(numbers[i], "0", `${level}: a placed value goes in an open cell`);
        assert.equal(String(values[0]), answer[i], `${level}: ${named(cell)}`);
        numbers[i] = String(values[0]);
      }
      assert.deepEqual(numbers, answer);
    }
  });

  test("a line that is not a puzzle fails as --explain and --hint do", () => {
    for (const line of ["1 2 3", badLines[3], "x"]) {
      for (const [option, run] of [["--explain", sumgrid.steps], ["--hint", sumgrid.hintSteps]]) {
        const expected = native([option], line);
        assert.equal(expected.status, 1);
        assert.throws(() => run(line), { name: "SumgridError", status: 1, message: expected.stderr.trim() });
      }
    }
  });
});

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
    test(`${name}: solve and count as --batch and --batch --count`, () => {
      for (const [run, options] of [[sumgrid.solve, []], [sumgrid.count, ["--count"]]]) {
        const expected = native(["--batch", ...options], line + "\n");
        if (expected.status === 0) {
          assert.equal(run(line), expected.stdout.replace(/\n$/, ""));
        } else {
          assert.throws(() => run(line), (e) => e instanceof sumgrid.SumgridError && e.status === 1 &&
                                             e.message === expected.stderr.trim() && e.output === "error");
        }
      }
    });
  }

  test("all on the open grid gives every one of its 143,142 completions, as --all", () => {
    const line = puzzleFile("examples/empty-grid.txt");
    const expected = nativeOutput(["--all"], line + "\n");
    assert.equal(expected.split("\n\n").length, 143_142);
    assert.equal(sumgrid.all(line), expected.replace(/\n$/, ""));
  });

  test("generate(200000, 1) is --generate 200000 --seed 1", () => {
    const expected = nativeOutput(["--generate", "200000", "--seed", "1"]);
    assert.ok(expected.length > 10_000_000);
    assert.equal(sumgrid.generate(200_000, 1), expected.replace(/\n$/, ""));
  });
});

describe("arguments of the wrong type", () => {
  // Each is refused before the program sees it, by a TypeError that names
  // the argument; the program never reads "undefined" as a puzzle.
  const cases = [
    { call: "solve", args: [], argument: "line" },
    { call: "solve", args: [5], argument: "line" },
    { call: "count", args: [{}], argument: "line" },
    { call: "all", args: [null], argument: "line" },
    { call: "grade", args: [["16"]], argument: "line" },
    { call: "explain", args: [undefined], argument: "line" },
    { call: "hint", args: [true], argument: "line" },
    { call: "spare", args: [], argument: "line" },
    { call: "suggest", args: [7], argument: "line" },
    { call: "steps", args: [null], argument: "line" },
    { call: "hintSteps", args: [], argument: "line" },
    { call: "solve", args: [() => worked], argument: "line" },
    { call: "count", args: [Symbol("line")], argument: "line" },
    { call: "all", args: [worked, 1.5], argument: "max" },
    { call: "all", args: [worked, null], argument: "max" },
    { call: "all", args: [worked, true], argument: "max" },
    { call: "generate", args: [], argument: "n" },
    { call: "generate", args: [2.5, 1], argument: "n" },
    { call: "generate", args: [NaN, 1], argument: "n" },
    { call: "generate", args: [Infinity, 1], argument: "n" },
    { call: "generate", args: [{}, 1], argument: "n" },
    { call: "generate", args: [2, null], argument: "seed" },
    { call: "generate", args: [2, [7]], argument: "seed" },
    { call: "generate", args: [2, 7, 3], argument: "difficulty" },
    { call: "generate", args: [2, 7, null], argument: "difficulty" },
    { call: "batch", args: [], argument: "text" },
    { call: "batch", args: [[worked], "solve"], argument: "text" },
    { call: "batch", args: [worked], argument: "mode" },
    { call: "batch", args: [worked, 0], argument: "mode" },
    { call: "batch", args: [worked, "Solve"], argument: "mode" },
    { call: "batch", args: [worked, "explain"], argument: "mode" },
  ];
  for (const { call, args, argument } of cases) {
    const shown = args.map((a) => (a === worked ? "line" : typeof a === "string" ? JSON.stringify(a)
                                                        : Array.isArray(a) ? "[line]" : String(a))).join(", ");
    test(`${call}(${shown}) names ${argument}`, () => {
      assert.throws(() => sumgrid[call](...args),
                    (e) => e.constructor === TypeError && e.message.startsWith(`sumgrid: ${call}(): ${argument} must be`));
    });
  }

  test("the module still answers after each refusal", () => {
    for (const { call, args } of cases) assert.throws(() => sumgrid[call](...args), TypeError);
    assert.equal(sumgrid.solve(worked), nativeOutput(["--batch"], worked + "\n").replace(/\n$/, ""));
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
        outcome(() => sumgrid.all(${JSON.stringify(worked)}, 0)),
        outcome(() => sumgrid.generate(2, 1, "beyond")),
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
    assert.equal(outcomes[0].message, native(["--batch"], bad + "\n").stderr.trim());
    assert.equal(outcomes[1].message, native(["--all"], "1".repeat(4_000_000)).stderr.trim());
  });

  test("after the WebAssembly aborts, the next calls answer as the program does", () => {
    // V8 is told to let no WebAssembly memory grow beyond the first 16 MiB,
    // so that the open grid's 8.6 MB of completions, which need more, run
    // out of memory inside the WebAssembly: a real abort, cheaply.
    const open = puzzleFile("examples/empty-grid.txt");
    const run = child(`
      const outcomes = [
        outcome(() => sumgrid.all(${JSON.stringify(open)})),
        outcome(() => sumgrid.solve(${JSON.stringify(worked)})),
        outcome(() => sumgrid.all(${JSON.stringify(worked)})),
        outcome(() => sumgrid.all(${JSON.stringify(open)}, 2000)),
        outcome(() => sumgrid.solve(${JSON.stringify(badLines[3])})),
      ];
      process.stdout.write(JSON.stringify(outcomes));`, ["--wasm-max-mem-pages=256"]);
    assert.equal(run.stderr, "");
    assert.equal(run.status, 0);
    const [aborted, solved, listed, first, refused] = JSON.parse(run.stdout);
    assert.equal(aborted.error, "Error");
    assert.equal(aborted.cause, "RuntimeError");
    assert.match(aborted.message, /^sumgrid: the WebAssembly aborted/);
    assert.equal(solved.value, nativeOutput(["--batch"], worked + "\n").replace(/\n$/, ""));
    assert.equal(listed.value, nativeOutput(["--all"], worked + "\n").replace(/\n$/, ""));
    assert.equal(first.value, nativeOutput(["--all", "--max", "2000"], open + "\n").replace(/\n$/, ""));
    assert.equal(refused.error, "SumgridError");
    assert.equal(refused.message, native(["--batch"], badLines[3] + "\n").stderr.trim());
  });
});

test("the declarations name exactly what the module exports", () => {
  const declarations = readFileSync(join(pageDir, "sumgrid.d.ts"), "utf8");
  const declared = [...declarations.matchAll(/^export (?:function|class) (\w+)/gm)].map((m) => m[1]);
  assert.deepEqual(declared.sort(), Object.keys(sumgrid).sort());
});
