// The native program's --json output against docs/json.schema.json, with
// ajv: every mode's documents and JSON Lines, its errors (a bad puzzle for
// each mode that reads one, bad lines in a batch, a --generate that finds
// nothing), and documents mutated by hand, which the schema must refuse, so
// that it is seen to bite.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, describe, test } from "node:test";

import Ajv2020 from "ajv/dist/2020.js";

import { badLines, native, nativeOutput, program, puzzleLines, sourceDir, worked } from "./support.mjs";

const schema = JSON.parse(readFileSync(join(sourceDir, "docs", "json.schema.json"), "utf8"));
const ajv = new Ajv2020({ strict: true, allErrors: true });
ajv.addSchema(schema);
const validators = new Map();
// $defs/NAME's validator; "any" for the whole schema (any mode's object).
function validator(name) {
  if (!validators.has(name)) {
    const validate = ajv.getSchema(name === "any" ? schema.$id : `${schema.$id}#/$defs/${name}`);
    assert.ok(validate, `the schema has no $defs/${name}`);
    validators.set(name, validate);
  }
  return validators.get(name);
}
// Asserts that `value` is a valid `name` ($defs/NAME), naming what ajv saw.
function assertValid(name, value, where) {
  const validate = validator(name);
  assert.ok(validate(value), `${where}: not a valid ${name}: ${ajv.errorsText(validate.errors)}\n${JSON.stringify(value)}`);
}

// Standard output as compact JSON Lines: each line one object, the last
// ended by "\n" too; none for an empty output. (Compact: no white space
// outside strings. Not checked by writing the value back, which a seed
// above 2^53 would not survive as a JavaScript number.)
function jsonLines(stdout, where) {
  if (stdout === "") return [];
  assert.ok(stdout.endsWith("\n"), `${where}: the output ends in a line break`);
  return stdout.slice(0, -1).split("\n").map((line) => {
    const value = JSON.parse(line);
    assert.doesNotMatch(line.replace(/"(?:[^"\\]|\\.)*"/g, '""'), /\s/, `${where}: compact JSON`);
    return value;
  });
}
function runJson(args, input = "") {
  return native([...args, "--json"], input);
}
// A mode that reads one puzzle: exactly one document on one line.
function document(args, input, where) {
  const run = runJson(args, input);
  const lines = jsonLines(run.stdout, where);
  assert.equal(lines.length, 1, `${where}: one document`);
  return { ...run, value: lines[0] };
}

const scratch = mkdtempSync(join(tmpdir(), `sumgrid-json-test-${process.pid}-`));
after(() => rmSync(scratch, { recursive: true, force: true }));
function file(name, text) {
  const path = join(scratch, name);
  writeFileSync(path, text);
  return path;
}

// Puzzles a single-puzzle mode is given: none, one and several
// completions, each level, a full grid that meets its targets and one that
// misses, the empty grid, and givens outside 1 to 9.
const generated = (options) => nativeOutput(["--generate", "1", "--seed", "1", ...options]).trim().split("\n")[1];
const levels = ["easy", "medium", "hard", "expert"];
// A generated puzzle's completion with one cell open: many spare givens.
const roomy = (() => {
  const numbers = generated([]).split(" ");
  const completion = JSON.parse(nativeOutput(["--json", "-"], numbers.join(" ") + "\n")).completion;
  return [...numbers.slice(0, 10), ...completion.slice(0, 15), 0].join(" ");
})();
const puzzles = [
  { name: "several completions (the worked example)", text: worked },
  { name: "no completion", text: puzzleLines("examples/no-solution.txt").join(" ") },
  { name: "the empty grid", text: puzzleLines("examples/empty-grid.txt").join(" ") },
  { name: "no completion by the totals", text: "4 4 4 4 4 5 4 4 4 4 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0" },
  { name: "filled", text: "34 34 34 34 34 34 34 34 34 34 16 3 2 13 5 10 11 8 9 6 7 12 4 15 14 1" },
  { name: "filled, missing its targets", text: "34 34 34 34 34 34 34 34 34 35 16 3 2 13 5 10 11 8 9 6 7 12 4 15 14 1" },
  { name: "givens outside 1 to 9, one completion", text: "34 34 34 34 34 34 34 34 34 34 16 3 2 13 5 10 11 8 9 6 7 12 4 15 14 0" },
  { name: "a negative given", text: "0 15 10 14 9 9 5 13 11 10 -5 4 3 3 1 0 0 0 0 0 0 0 0 0 0 0" },
  ...levels.map((level) => ({ name: level, text: generated(["--difficulty", level]) })),
  { name: "symmetric, 8 givens", text: generated(["--symmetry", "rotate", "--givens", "8"]) },
  { name: "one open cell, spare givens", text: roomy },
  { name: "no completion, but one without a given", text: "15 31 21 18 23 16 29 15 19 22 0 9 0 7 3 0 0 0 3 0 0 6 1 0 0 0" },
];

// The modes that read one puzzle, each with its definition in the schema.
const singleModes = [
  { name: "solve", args: [] },
  { name: "count", args: ["--count"] },
  { name: "grade", args: ["--grade"] },
  { name: "explain", args: ["--explain"] },
  { name: "hint", args: ["--hint"] },
  { name: "spare", args: ["--spare"] },
  { name: "suggest", args: ["--suggest"] },
];

describe("a mode that reads one puzzle writes one valid document", () => {
  for (const mode of singleModes) {
    test(mode.name, () => {
      for (const puzzle of puzzles) {
        const where = `${mode.name}, ${puzzle.name}`;
        const run = document([...mode.args, "-"], puzzle.text + "\n", where);
        assert.equal(run.status, 0, `${where}: ${run.stderr}`);
        assert.equal(run.stderr, "", where);
        assertValid(mode.name, run.value, where);
        // From a FILE as from standard input.
        assert.deepEqual(document([...mode.args, file("puzzle.txt", puzzle.text + "\n")], "", where).value,
                         run.value, `${where}: from a FILE`);
      }
    });
  }
});

// Input a single puzzle cannot be read from, each a kind of error. (Not
// "comment": only the run without arguments refuses comments, and --json
// is one.)
const badInputs = [
  { name: "not an integer", text: "16 19 20 x" },
  { name: "out of range", text: "4294967296 19 20" },
  { name: "a cell out of range", text: worked.replace(/ 9$/, " 99999999999") },
  { name: "the input ends", text: "16 19 20" },
  { name: "nothing at all", text: "" },
  { name: "glued text", text: worked.replace(/ 9$/, " 9abc") },
  { name: "UTF-16", text: "\ufeff" + worked, encoding: "utf16le" },
];

describe("a mode that reads one puzzle writes one valid error for bad input", () => {
  for (const mode of [...singleModes, { name: "all", args: ["--all"] }]) {
    test(mode.name, () => {
      for (const bad of badInputs) {
        const where = `${mode.name}, ${bad.name}`;
        const bytes = Buffer.from(bad.text, bad.encoding ?? "utf8");
        const path = join(scratch, "bad.txt");
        writeFileSync(path, bytes);
        for (const [from, args, input] of [["FILE", [path], ""], ["standard input", ["-"], bytes]]) {
          const run = document([...mode.args, ...args], input, `${where}, from ${from}`);
          assert.equal(run.status, 1, where);
          assert.match(run.stderr, /^sumgrid: [^\n]+\n$/, `${where}: one line on standard error`);
          assertValid("error", run.value, `${where}, from ${from}`);
          assert.equal(`sumgrid: ${run.value.error.message}\n`, run.stderr, `${where}: the message as on standard error`);
        }
      }
      // A FILE with something after its puzzle, on its third line.
      const where = `${mode.name}, after the puzzle`;
      const run = document([...mode.args, file("after.txt", `${worked}\n\n7\n`)], "", where);
      assert.equal(run.status, 1, where);
      assertValid("error", run.value, where);
      assert.equal(run.value.error.kind, "after_puzzle", where);
      assert.equal(run.value.error.line, 3, where);
    });
  }
});

describe("--all writes one valid line per completion", () => {
  for (const puzzle of puzzles) {
    test(puzzle.name, () => {
      const run = runJson(["--all", "--max", "40", "-"], puzzle.text + "\n");
      assert.equal(run.status, 0, run.stderr);
      const lines = jsonLines(run.stdout, puzzle.name);
      lines.forEach((line, k) => {
        assertValid("all", line, `${puzzle.name}, completion ${k + 1}`);
        assert.equal(line.number, k + 1);
      });
      // As many as the text's grids, an empty line between two.
      const text = nativeOutput(["--all", "--max", "40", "-"], puzzle.text + "\n");
      assert.equal(lines.length, text === "" ? 0 : text.split("\n\n").length, puzzle.name);
    });
  }
});


describe("--batch writes one valid line per puzzle line, bad lines included", () => {
  const book = [
    "# a comment line, then a blank one: neither is answered",
    "",
    ...nativeOutput(["--generate", "200", "--seed", "5"]).trim().split("\n").slice(1),
    ...puzzles.map((puzzle) => puzzle.text),
    ...badLines,
    ...puzzleLines("bench/hard_puzzles.txt"),
    ...puzzleLines("examples/puzzle-book.txt"),
    badLines[0],
  ];
  const input = book.join("\n") + "\n";
  const answered = book.map((line, k) => ({ line, number: k + 1 }))
                       .filter(({ line }) => line !== "" && !line.startsWith("#"));
  const bad = new Set(badLines);
  for (const [name, args] of [["batch", []], ["batch-count", ["--count"]], ["batch-grade", ["--grade"]]]) {
    test(name, () => {
      const run = runJson(["--batch", ...args], input);
      const text = native(["--batch", ...args], input);
      assert.equal(run.status, text.status, "the exit status as without --json");
      assert.equal(run.stderr, text.stderr, "the messages as without --json");
      const lines = jsonLines(run.stdout, name);
      assert.equal(lines.length, answered.length, "one object per puzzle line");
      lines.forEach((value, k) => {
        const where = `${name}, line ${answered[k].number}`;
        assertValid(name, value, where);
        assert.equal(value.line, answered[k].number, where);
        assert.equal("error" in value, bad.has(answered[k].line), `${where}: an error exactly on a bad line`);
        if ("error" in value) assertValid("batch-error", value, where);
      });
    });
  }
});

describe("--generate writes a valid header and one valid line per puzzle", () => {
  const cases = [
    [],
    ["--seed", "3"],
    ["--seed", "18446744073709551615"],
    ["--seed", "3", "--difficulty", "hard"],
    ["--seed", "3", "--symmetry", "mirror"],
    ["--seed", "3", "--givens", "7"],
    ["--seed", "3", "--difficulty", "medium", "--symmetry", "diagonal", "--givens", "8"],
  ];
  for (const options of cases) {
    test(options.join(" ") || "no options", () => {
      const run = runJson(["--generate", "5", ...options]);
      assert.equal(run.status, 0, run.stderr);
      const [header, ...rest] = jsonLines(run.stdout, options.join(" "));
      assertValid("generate-header", header, "the header");
      assert.equal(rest.length, 5);
      rest.forEach((line, k) => {
        assertValid("generate-puzzle", line, `puzzle ${k + 1}`);
        assert.equal(line.number, k + 1);
      });
    });
  }
  const notFound = [
    ["--difficulty", "beyond", "--seed", "1"],
    ["--givens", "3", "--symmetry", "rotate"],
    ["--givens", "0", "--seed", "1"],
  ];
  for (const options of notFound) {
    test(`not found: ${options.join(" ")}`, () => {
      const run = runJson(["--generate", "2", ...options]);
      assert.equal(run.status, 3, "the status for no puzzle found");
      assert.match(run.stderr, /^sumgrid: no [^\n]+\n$/);
      const lines = jsonLines(run.stdout, options.join(" "));
      assert.ok(lines.length >= 1);
      const last = lines.at(-1);
      assertValid("generate-not-found", last, "the last line");
      assert.equal(`sumgrid: ${last.error.message}\n`, run.stderr);
      lines.slice(0, -1).forEach((line, k) =>
        assertValid(k === 0 ? "generate-header" : "generate-puzzle", line, `line ${k + 1}`));
    });
  }
});

// Real documents, each changed in one way the contract forbids: the schema
// must refuse every one (and accept the document before the change).
describe("the schema refuses what the contract forbids", () => {
  const solve = document(["-"], generated([]) + "\n", "solve").value;
  const explain = document(["--explain", "-"], generated(["--difficulty", "hard"]) + "\n", "explain").value;
  const hint = document(["--hint", "-"], worked + "\n", "hint").value;
  const spare = document(["--spare", "-"], roomy + "\n", "spare").value;
  const error = document(["--count", "-"], "16 19 x\n", "error").value;
  const batch = jsonLines(runJson(["--batch"], `${worked}\n1 2 3\n`).stdout, "batch");
  const generate = jsonLines(runJson(["--generate", "1", "--seed", "2"]).stdout, "generate");
  const clone = (value) => structuredClone(value);
  const mutations = [
    ["solve", solve, "a completion of 15 numbers", (d) => d.completion.pop()],
    ["solve", solve, "a completion of 17 numbers", (d) => d.completion.push(1)],
    ["solve", solve, "an open cell in a completion", (d) => { d.completion[3] = 0; }],
    ["solve", solve, "a number as a string", (d) => { d.completion[0] = String(d.completion[0]); }],
    ["solve", solve, "a field too many", (d) => { d.grade = "easy"; }],
    ["solve", solve, "no completion field", (d) => { delete d.completion; }],
    ["count", { completions: 2 }, "a count as a string", (d) => { d.completions = "2"; }],
    ["count", { completions: 2 }, "a negative count", (d) => { d.completions = -1; }],
    ["grade", { grade: "easy" }, "a grade not on the list", (d) => { d.grade = "Easy"; }],
    ["explain", explain, "a rule not on the list", (d) => { d.steps[0].rule = "guess"; }],
    ["explain", explain, "a row 5", (d) => { d.steps.find((s) => s.cell).cell.row = 5; }],
    ["explain", explain, "a column 0", (d) => { d.steps[0].cells[0].column = 0; }],
    ["explain", explain, "a candidate 10", (d) => { d.steps[0].values = [10]; }],
    ["explain", explain, "a line of three cells", (d) => { d.steps[0].cells.pop(); }],
    ["explain", explain, "a step numbered 0", (d) => { d.steps[0].number = 0; }],
    ["explain", explain, "a sentence with a line break", (d) => { d.steps[0].text += "\n"; }],
    ["explain", explain, "no completion with a grade", (d) => { d.completion = null; }],
    ["explain", explain, "a completion with grade several", (d) => { d.grade = "several"; }],
    ["hint", hint, "a kind not on the list", (d) => { d.kind = "guess"; }],
    ["hint", hint, "no in_the_way", (d) => { delete d.in_the_way; }],
    ["hint", hint, "a placed value with no value to place", (d) => { d.kind = "filled"; d.steps = []; }],
    ["hint", hint, "a given in the way of a value placed",
     (d) => { d.in_the_way.push({ row: 1, column: 1, given: 3, value: 4 }); }],
    ["hint", hint, "a row 0 in the value placed", (d) => { d.placed.row = 0; }],
    ["spare", spare, "a spare given with no grade", (d) => { d.spare[0].grade = null; }],
    ["spare", spare, "spare givens with two completions", (d) => { d.completions = 2; }],
    ["spare", spare, "spare givens with no grade for the puzzle", (d) => { d.grade = null; }],
    ["spare", spare, "an open cell as a spare given", (d) => { d.spare[0].value = 0; }],
    ["error", error, "an error kind not on the list", (d) => { d.error.kind = "bad"; }],
    ["error", error, "position 28", (d) => { d.error.position = 28; }],
    ["error", error, "a place with no position", (d) => { d.error.position = null; }],
    ["error", error, "no message", (d) => { delete d.error.message; }],
    ["batch", batch[0], "no line number", (d) => { delete d.line; }],
    ["batch", batch[0], "line 0", (d) => { d.line = 0; }],
    ["batch", batch[1], "an error with a completion", (d) => { d.completion = null; }],
    ["generate-header", generate[0], "a symmetry not on the list", (d) => { d.symmetry = "spiral"; }],
    ["generate-header", generate[0], "17 givens", (d) => { d.givens = 17; }],
    ["generate-puzzle", generate[1], "nine targets", (d) => { d.targets.pop(); }],
    ["generate-puzzle", generate[1], "a cell 10", (d) => { d.cells[0] = 10; }],
    ["generate-puzzle", generate[1], "difficulty several", (d) => { d.difficulty = "several"; }],
  ];
  for (const [name, value, change, mutate] of mutations) {
    test(`${name}: ${change}`, () => {
      assertValid(name, value, `${name} before the change`);
      const changed = clone(value);
      mutate(changed);
      assert.equal(validator(name)(changed), false, `${name} with ${change} passed: ${JSON.stringify(changed)}`);
    });
  }
});

// docs/json.md's examples: each `$ sumgrid ...` command, run by bash in the
// source tree with this program first on the PATH, writes the lines shown
// under it, and each of them is valid by the schema.
test("docs/json.md's examples are the program's output", () => {
  const lines = readFileSync(join(sourceDir, "docs", "json.md"), "utf8").split("\n");
  const examples = [];
  for (const line of lines) {
    if (line.startsWith("    $ ")) {
      examples.push({ command: line.slice(6), output: [] });
    } else if (line.startsWith("    ") && examples.length > 0 && examples.at(-1).open) {
      examples.at(-1).output.push(line.slice(4));
      continue;
    }
    if (examples.length > 0) examples.at(-1).open = line.startsWith("    $ ");
  }
  assert.ok(examples.length >= 20, "the page has its examples");
  const path = `${dirname(program)}:${process.env.PATH}`;
  for (const { command, output } of examples) {
    assert.ok(output.length > 0, `${command}: an output shown`);
    const run = spawnSync("bash", ["-c", command], { cwd: sourceDir, encoding: "utf8", env: { ...process.env, PATH: path } });
    assert.equal(run.stdout, output.map((line) => line + "\n").join(""), command);
    for (const line of output) {
      assert.ok(validator("any")(JSON.parse(line)), `${command}: ${line}: ${ajv.errorsText(validator("any").errors)}`);
    }
  }
});

// A bad command line is not an answer: one line on standard error, exit
// status 2, and no JSON at all.
test("a usage error writes no JSON", () => {
  for (const args of [["--max", "3", "--json", "examples/worked.txt"], ["--json", "--generate", "x"], ["--json", "--jobs", "2"]]) {
    const run = native(args);
    assert.equal(run.status, 2, args.join(" "));
    assert.equal(run.stdout, "", args.join(" "));
    assert.match(run.stderr, /^sumgrid: [^\n]+\n$/, args.join(" "));
  }
});
