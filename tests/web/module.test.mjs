// sumgrid.mjs against the native program: the same input gives the same
// bytes, line for line, and a bad line the same message.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";
import { pathToFileURL } from "node:url";

import { native, nativeOutput, pageDir, puzzleFile, puzzleLines, worked } from "./support.mjs";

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

  test("explain and hint give what --explain and --hint print", () => {
    const sample = [worked, ...corpus().slice(0, 40), ...corpus().slice(300, 310),
                    puzzleFile("examples/empty-grid.txt"), badLines[3]];
    for (const line of sample) {
      for (const [option, run] of [["--explain", sumgrid.explain], ["--hint", sumgrid.hint]]) {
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

test("the declarations name exactly what the module exports", () => {
  const declarations = readFileSync(join(pageDir, "sumgrid.d.ts"), "utf8");
  const declared = [...declarations.matchAll(/^export (?:function|class) (\w+)/gm)].map((m) => m[1]);
  assert.deepEqual(declared.sort(), Object.keys(sumgrid).sort());
});
