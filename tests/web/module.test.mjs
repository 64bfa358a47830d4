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
    { call: "generate", args: [2, 0.5], argument: "seed" },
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
