// The npm package as someone who installs it gets it: `npm pack` of the
// built folder, the tarball installed (offline, from its file) into a scratch
// project, and used from there: by Node, by TypeScript, bundled by esbuild
// into a page in Chromium, and in a worker. Its batchStream() against the
// native program's --batch, byte for byte, wherever the chunks split.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { createReadStream, createWriteStream, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { createRequire } from "node:module";
import { extname, join } from "node:path";
import { Readable, Writable } from "node:stream";
import { after, describe, test } from "node:test";
import { pathToFileURL } from "node:url";

import { launchBrowser, nativeOutput, program, sourceDir, worked } from "./support.mjs";

const packageDir = process.env.SUMGRID_PACKAGE_DIR;
const tsc = process.env.SUMGRID_TSC ?? "tsc";
const esbuild = process.env.SUMGRID_ESBUILD ?? "esbuild";
if (!packageDir) throw new Error("SUMGRID_PACKAGE_DIR is not set: run these tests through ctest (the web preset)");

const openGrid = "16 19 20 20 24 20 18 17 21 19" + " 0".repeat(16);
const projectVersion = /project\(sumgrid VERSION (\S+)/.exec(readFileSync(join(sourceDir, "CMakeLists.txt"), "utf8"))[1];

// The scratch project, with the packed tarball installed in it.
const scratch = mkdtempSync(join(tmpdir(), "sumgrid-package-"));
after(() => rmSync(scratch, { recursive: true, force: true }));
const packed = JSON.parse(execFileSync("npm", ["pack", "--json", "--pack-destination", scratch],
                                       { cwd: packageDir, encoding: "utf8" }))[0];
writeFileSync(join(scratch, "package.json"), JSON.stringify({ name: "scratch", private: true, type: "module" }));
execFileSync("npm", ["install", "--offline", "--no-audit", "--no-fund", join(scratch, packed.filename)],
             { cwd: scratch, encoding: "utf8" });
const installed = join(scratch, "node_modules", "sumgrid");
const sumgrid = await import(pathToFileURL(join(installed, "sumgrid.mjs")).href);
const worker = await import(pathToFileURL(join(installed, "worker-node.mjs")).href);

// The native program's standard output and error for `input` (bytes).
function nativeRun(args, input) {
  const run = spawnSync(program, args, { input, maxBuffer: 1 << 28 });
  if (run.error) throw run.error;
  return { stdout: run.stdout, stderr: run.stderr.toString("utf8"), status: run.status };
}

describe("the tarball", () => {
  test("holds the package's files, its licence and README, and a package.json as npm expects", () => {
    const files = packed.files.map((f) => f.path).sort();
    assert.deepEqual(files, ["LICENSE", "README.md", "line-blocks.mjs", "package.json", "sumgrid-wasm.mjs",
                             "sumgrid.d.mts", "sumgrid.mjs", "worker-client.mjs", "worker-node.mjs",
                             "worker-serve.mjs", "worker-stream.mjs", "worker-thread-node.mjs",
                             "worker-thread.mjs", "worker.d.mts", "worker.mjs"]);
    const manifest = JSON.parse(readFileSync(join(installed, "package.json"), "utf8"));
    assert.equal(manifest.name, "sumgrid");
    assert.equal(manifest.version, projectVersion);
    assert.equal(manifest.type, "module");
    assert.equal(manifest.license, "MIT");
    assert.equal(manifest.sideEffects, false);
    assert.equal(manifest.engines.node, ">=18");
    for (const entry of [".", "./worker"]) assert.equal(Object.keys(manifest.exports[entry])[0], "types");
    assert.equal(readFileSync(join(installed, "LICENSE"), "utf8"), readFileSync(join(sourceDir, "LICENSE"), "utf8"));
  });

  test("is used from Node by its names, sumgrid and sumgrid/worker", () => {
    const script = `
      import { solve, count, format, generate, version } from "sumgrid";
      import * as worker from "sumgrid/worker";
      const line = ${JSON.stringify(worked)};
      const answers = [solve(line), count(line), format("generate", generate(3, 7)), version,
                       await worker.solve(line), format("generate", await worker.generate(3, 7n)),
                       await worker.count(line)];
      process.stdout.write(JSON.stringify(answers));`;
    writeFileSync(join(scratch, "use.mjs"), script);
    const [solved, counted, generated, version, workerSolved, workerGenerated, workerCounted] =
      JSON.parse(execFileSync(process.execPath, ["use.mjs"], { cwd: scratch, encoding: "utf8" }));
    assert.deepEqual(solved, { cells: nativeOutput(["--batch"], worked + "\n").trim().split(" ").slice(10).map(Number) });
    assert.equal(counted, Number(nativeOutput(["--batch", "--count"], worked + "\n")));
    assert.equal(generated, nativeOutput(["--generate", "3", "--seed", "7"]));
    assert.deepEqual(workerSolved, solved);
    assert.equal(workerGenerated, generated);
    assert.equal(workerCounted, counted);
    assert.equal(version, projectVersion);
  });
});

describe("TypeScript finds the declarations", () => {
  // tsc over a usage file in the scratch project, with `module` and
  // `moduleResolution` as given: no diagnostics (a declaration not found is
  // TS7016 under strict, and each misuse in the file must be refused).
  function check(compiler, module, resolution) {
    cpSync(join(sourceDir, "tests", "web", "package-usage.mts"), join(scratch, "usage.mts"));
    const config = {
      compilerOptions: { strict: true, noEmit: true, target: "es2022", module, moduleResolution: resolution,
                         lib: ["es2022", "dom"], types: [] },
      files: ["usage.mts"],
    };
    writeFileSync(join(scratch, "tsconfig.json"), JSON.stringify(config));
    const run = spawnSync(compiler[0], [...compiler.slice(1), "-p", scratch], { encoding: "utf8" });
    assert.equal(run.stdout + run.stderr, "");
    assert.equal(run.status, 0);
  }
  const newer = [process.execPath, createRequire(import.meta.url).resolve("typescript/bin/tsc")];
  test("Debian's tsc, moduleResolution node16", () => check([tsc], "node16", "node16"));
  test("Debian's tsc, moduleResolution nodenext", () => check([tsc], "nodenext", "nodenext"));
  test("the pinned newer tsc, moduleResolution bundler", () => check(newer, "esnext", "bundler"));
  test("the pinned newer tsc, moduleResolution nodenext", () => check(newer, "nodenext", "nodenext"));
});

// A batch file with what a batch must get right: a byte-order mark, CRLF,
// blank and white-space lines, comments (one with a character outside the
// BMP), a comment after a puzzle, bad lines of each kind, a byte-order mark
// that is not on line 1 (an error there), puzzles with none and several
// completions, and a last line without its line break.
const several = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 0 0 0 0 0 0 0 0 0 0 0 0";
const noCompletion = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 9 9";
const awkward = [
  `\uFEFF${worked}\r\n`, "\n", "  \t\r\n", "# a comment \u{1F642}\n", `${worked} # solved\n`,
  "1 2 3\n", `${worked} 7\r\n`, `${several}\n`, `${noCompletion}\n`, `4294967296${worked.slice(2)}\n`,
  "x\n", `\uFEFF${worked}\n`, `${worked.replace(" 8 ", " 8e ")}\n`, "\r\n", worked,
].join("");
const awkwardBytes = new TextEncoder().encode(awkward);
const modes = [["solve", ["--batch"]], ["count", ["--batch", "--count"]], ["grade", ["--batch", "--grade"]]];

// Pipes `chunks` through batchStream(mode) and gives its bytes and the
// messages and line numbers onError was given.
async function streamed(mode, chunks, make = sumgrid.batchStream, options = {}) {
  const errors = [];
  const stream = make(mode, { ...options, onError: (e) => errors.push(e) });
  const source = new ReadableStream({
    start(controller) {
      for (const chunk of chunks) controller.enqueue(chunk);
      controller.close();
    },
  });
  const output = new Uint8Array(await new Response(source.pipeThrough(stream)).arrayBuffer());
  return { output: Buffer.from(output), errors };
}

// Some 2 MiB of generated puzzles with a bad line now and then, CR LF on
// some lines and the awkward file at the end, and its chunks, of random
// sizes up to 200 KB: the stream cuts it into several blocks.
function largeFile() {
  const puzzles = nativeOutput(["--generate", "30000", "--seed", "3"]).split("\n");
  const lines = puzzles.map((line, k) => (k % 997 === 5 ? "1 2 3" : k % 13 === 0 ? `${line}\r` : line));
  const bytes = new TextEncoder().encode(lines.join("\n") + awkward);
  let state = 12345;
  const chunks = [];
  for (let at = 0; at < bytes.length;) {
    state = (state * 1103515245 + 12345) % 2147483648;
    const size = 1 + (state % 200000);
    chunks.push(bytes.subarray(at, at + size));
    at += size;
  }
  return { bytes, chunks };
}

describe("batchStream against --batch, byte for byte", () => {
  for (const [mode, args] of modes) {
    const expected = nativeRun(args, awkwardBytes);
    test(`${mode}: the awkward file, as bytes split in two at every byte and one byte a chunk`, async () => {
      assert.equal(expected.status, 1);
      const splits = [[awkwardBytes], Array.from(awkwardBytes, (b) => Uint8Array.of(b))];
      for (let k = 0; k <= awkwardBytes.length; ++k) splits.push([awkwardBytes.subarray(0, k), awkwardBytes.subarray(k)]);
      for (const chunks of splits) {
        const { output, errors } = await streamed(mode, chunks);
        assert.deepEqual(output, expected.stdout);
        assert.equal(errors.map((e) => e.message + "\n").join(""), expected.stderr);
      }
    });
    test(`${mode}: the awkward file, as strings split in two at every code unit`, async () => {
      for (let k = 0; k <= awkward.length; ++k) {
        const { output } = await streamed(mode, [awkward.slice(0, k), awkward.slice(k)]);
        assert.deepEqual(output, expected.stdout);
      }
    });
  }

  test("each bad line reaches onError as a SumgridError with its line number", async () => {
    const { errors } = await streamed("solve", [awkward]);
    // Lines 6, 7, 10, 11, 12 and 13 of the file above are not puzzles.
    assert.deepEqual(errors.map((e) => e.line), [6, 7, 10, 11, 12, 13]);
    for (const e of errors) {
      assert.ok(e instanceof sumgrid.SumgridError);
      assert.equal(e.status, 1);
      assert.ok(e.message.startsWith(`sumgrid: line ${e.line}: `));
    }
  });

  test("a file of several MiB in random chunks: the blocks' answers and line numbers are the file's", async () => {
    const { bytes, chunks } = largeFile();
    for (const [mode, args] of modes) {
      const expected = nativeRun(args, bytes);
      const { output, errors } = await streamed(mode, chunks);
      assert.ok(output.equals(expected.stdout), `${mode}: the output differs`);
      assert.equal(errors.map((e) => e.message + "\n").join(""), expected.stderr);
    }
  });

  test("a chunk of many blocks, and lines longer than a block: the file's answers and line numbers", async () => {
    const { bytes } = largeFile();
    // A comment and a bad line of some 600 KB each, longer than a block,
    // between puzzles, and one as the last line without its line break.
    const long = new TextEncoder().encode(
      `${worked}\n# ${"c".repeat(600_000)}\n${worked}\n${"7 ".repeat(300_000)}\n${several}\n${"# x".repeat(200_000)}`);
    for (const file of [bytes, long]) {
      const halves = [file.subarray(0, file.length >> 1), file.subarray(file.length >> 1)];
      for (const [mode, args] of modes) {
        const expected = nativeRun(args, file);
        for (const [make, chunks] of [[sumgrid.batchStream, [file]], [sumgrid.batchStream, halves],
                                      [worker.batchStream, [file]]]) {
          const { output, errors } = await streamed(mode, chunks, make);
          assert.ok(output.equals(expected.stdout), `${mode}: the output differs`);
          assert.equal(errors.map((e) => e.message + "\n").join(""), expected.stderr);
        }
        assert.deepEqual(await valuesOf([file], mode), nativeValues(args, file));
      }
    }
  });

  test("from file to file under Node, through Readable.toWeb and Writable.toWeb", async () => {
    const input = join(scratch, "in.txt"), output = join(scratch, "out.txt");
    writeFileSync(input, awkwardBytes);
    await Readable.toWeb(createReadStream(input, { highWaterMark: 7 }))
      .pipeThrough(sumgrid.batchStream("grade"))
      .pipeTo(Writable.toWeb(createWriteStream(output)));
    assert.deepEqual(readFileSync(output), nativeRun(["--batch", "--grade"], awkwardBytes).stdout);
  });

  test("batchLines() writes an answer that fits into `into`, and makes a new one that does not", () => {
    for (const [mode, args] of modes) {
      const expected = nativeRun(args, awkwardBytes).stdout;
      const room = new Uint8Array(expected.length + 5);
      const fits = sumgrid.batchLines(awkwardBytes, mode, 1, room);
      assert.ok(Buffer.from(fits.output).equals(expected), `${mode}: the output differs`);
      assert.equal(fits.output.buffer, room.buffer);
      assert.equal(fits.output.byteOffset, 0);
      const short = new Uint8Array(expected.length - 1);
      const copied = sumgrid.batchLines(awkwardBytes, mode, 1, short);
      assert.ok(Buffer.from(copied.output).equals(expected), `${mode}: the output differs`);
      assert.notEqual(copied.output.buffer, short.buffer);
      assert.ok(short.every((b) => b === 0), `${mode}: an answer that does not fit was written`);
      assert.deepEqual(copied.errors, fits.errors);
    }
    assert.throws(() => sumgrid.batchLines(awkwardBytes, "solve", 1, new ArrayBuffer(8)), TypeError);
  });

  test("a bad mode, options or chunk is a TypeError", async () => {
    for (const mode of ["explain", "Solve", 0, undefined]) assert.throws(() => sumgrid.batchStream(mode), TypeError);
    assert.throws(() => sumgrid.batchStream("solve", { onError: "log" }), TypeError);
    await assert.rejects(streamed("solve", [worked, 7]), TypeError);
    assert.equal(sumgrid.format("solve", sumgrid.solve(worked)), nativeOutput([], worked + "\n"));
  });
});

// The values batchValues(input, mode) yields, all of them.
async function valuesOf(input, mode) {
  const values = [];
  for await (const value of sumgrid.batchValues(input, mode)) values.push(value);
  return values;
}
// The native program's `--batch --json` lines for `bytes`, parsed.
function nativeValues(args, bytes) {
  const { stdout } = nativeRun([...args, "--json"], bytes);
  return stdout.toString("utf8").split("\n").filter((line) => line !== "").map((line) => JSON.parse(line));
}

describe("batchValues against --batch --json, a value a line", () => {
  for (const [mode, args] of modes) {
    const expected = nativeValues(args, awkwardBytes);
    test(`${mode}: the awkward file, as bytes split in two at every byte, one byte a chunk, and as strings`, async () => {
      const splits = [[awkwardBytes], Array.from(awkwardBytes, (b) => Uint8Array.of(b))];
      for (let k = 0; k <= awkwardBytes.length; ++k) splits.push([awkwardBytes.subarray(0, k), awkwardBytes.subarray(k)]);
      for (let k = 0; k <= awkward.length; ++k) splits.push([awkward.slice(0, k), awkward.slice(k)]);
      for (const chunks of splits) assert.deepEqual(await valuesOf(chunks, mode), expected);
    });
  }

  test("a bad line is an error value with its line, message, position and place, and the lines after it are answered", async () => {
    const values = await valuesOf(awkward, "count");
    // The awkward file's puzzle lines are 1, 5, 8, 9 and 15; lines 6, 7, 10,
    // 11, 12 and 13 are not puzzles (see batchStream's test).
    assert.deepEqual(values.map((v) => v.line), [1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15]);
    assert.deepEqual(values.filter((v) => "error" in v).map((v) => v.line), [6, 7, 10, 11, 12, 13]);
    const byLine = new Map(values.map((v) => [v.line, v]));
    // Lines 1, 5 and 15 are the worked puzzle; line 9 has no completion.
    assert.equal(byLine.get(5).completions, byLine.get(1).completions);
    assert.equal(byLine.get(15).completions, byLine.get(1).completions);
    assert.equal(byLine.get(9).completions, 0);
    // "1 2 3": the line ends where its fourth number, a target, should be.
    const ended = byLine.get(6).error;
    assert.deepEqual([ended.kind, ended.position, ended.found, ended.line], ["end_of_line", 4, null, 6]);
    assert.ok(ended.place.startsWith("the target of ") && ended.message.includes(ended.place));
    // "8e": the 11th number, the first cell, is not a whole number.
    const word = byLine.get(13).error;
    assert.deepEqual([word.position, word.place, word.line], [11, "the cell in row 1, column 1", 13]);
    const { stderr } = nativeRun(["--batch", "--count"], awkwardBytes);
    assert.deepEqual(values.filter((v) => "error" in v).map((v) => `sumgrid: line ${v.line}: ${v.error.message}\n`).join(""),
                     stderr);
  });

  test("a file of several MiB in random chunks, from a ReadableStream and an async iterable: the file's values and line numbers", async () => {
    const { bytes, chunks } = largeFile();
    for (const [mode, args] of modes) {
      const expected = nativeValues(args, bytes);
      const stream = new ReadableStream({
        start(controller) {
          for (const chunk of chunks) controller.enqueue(chunk);
          controller.close();
        },
      });
      assert.deepEqual(await valuesOf(stream, mode), expected, `${mode}: from a ReadableStream`);
    }
    const fromFile = join(scratch, "values.txt");
    writeFileSync(fromFile, bytes);
    const counts = await valuesOf(createReadStream(fromFile, { highWaterMark: 65_537 }), "count");
    assert.deepEqual(counts, nativeValues(["--batch", "--count"], bytes));
  });

  test("a bad mode, input or chunk is a TypeError", async () => {
    for (const mode of ["explain", "Solve", 0, undefined]) await assert.rejects(valuesOf(worked, mode), TypeError);
    for (const input of [7, null, undefined, {}]) await assert.rejects(valuesOf(input, "solve"), TypeError);
    await assert.rejects(valuesOf([worked, 7], "solve"), TypeError);
  });
});

describe("a seed is exact or refused", () => {
  test("a number that is not a safe integer is a RangeError, never rounded", async () => {
    for (const seed of [2 ** 53 + 1, 2 ** 53, 1.5, 0.5, NaN, Infinity, -Infinity]) {
      assert.throws(() => sumgrid.generate(1, seed), (e) => e.constructor === RangeError && e.message.includes("seed"));
      await assert.rejects(worker.generate(1, seed), (e) => e.constructor === RangeError);
    }
  });
  test("the largest safe integer and bigints beyond it are the seeds the program takes", () => {
    for (const [seed, text] of [[2 ** 53 - 1, "9007199254740991"], [2n ** 53n + 1n, "9007199254740993"]]) {
      assert.equal(sumgrid.format("generate", sumgrid.generate(2, seed)), nativeOutput(["--generate", "2", "--seed", text]));
    }
  });
  test("a seed of the wrong type stays a TypeError", () => {
    for (const seed of [null, [7], {}, true]) {
      assert.throws(() => sumgrid.generate(1, seed), (e) => e.constructor === TypeError);
    }
  });
});

describe("sumgrid/worker under Node", () => {
  test("answers as the module does, and a SumgridError comes back as one", async () => {
    assert.deepEqual(await worker.all(worked, { max: 1 }), [...sumgrid.all(worked, { max: 1 })]);
    assert.deepEqual(await worker.all(worked, { offset: 1 }), [...sumgrid.all(worked, { offset: 1 })]);
    assert.equal((await worker.all(worked)).length, Number(nativeOutput(["--count"], worked + "\n")));
    for (const name of ["solve", "count", "grade", "explain", "hint", "spare", "suggest"]) {
      assert.deepEqual(await worker[name](worked), sumgrid[name](worked), name);
    }
    assert.deepEqual(await worker.generate(3, 7, { difficulty: "hard" }), sumgrid.generate(3, 7, { difficulty: "hard" }));
    assert.equal(worker.format, sumgrid.format);
    // A refused puzzle comes back with its fields.
    const bad = `${worked.slice(0, -2)} x`;
    let refused = null;
    try {
      sumgrid.count(bad);
    } catch (e) {
      refused = e;
    }
    assert.equal(refused.kind, "not_an_integer");
    await assert.rejects(worker.count(bad), (e) =>
      e instanceof worker.SumgridError && ["message", "status", "kind", "line", "position", "place", "found"]
        .every((field) => e[field] === refused[field]));
    await assert.rejects(worker.all(worked, { max: 0 }), (e) =>
      e instanceof worker.SumgridError && e.status === 2 && e.message === "max must be at least 1");
    let thrown = null;
    try {
      sumgrid.batch(awkward, "count");
    } catch (e) {
      thrown = e;
    }
    assert.ok(thrown instanceof sumgrid.SumgridError);
    await assert.rejects(worker.batch(awkward, "count"), (e) =>
      e instanceof worker.SumgridError && e.message === thrown.message && e.status === thrown.status &&
      e.output === thrown.output);
    await assert.rejects(worker.solve(42), (e) => e.constructor === TypeError);
  });

  test("a long call does not hold up the caller's thread", async () => {
    let ticks = 0;
    const timer = setInterval(() => ++ticks, 1);
    const completions = await worker.all(openGrid);
    clearInterval(timer);
    assert.equal(completions.length, 143_142);
    assert.ok(ticks > 0);
  });

  test("aborting a running call rejects it with an AbortError, and the calls after it are answered", async () => {
    const controller = new AbortController();
    const long = worker.all(openGrid, { signal: controller.signal });
    const after = worker.solve(worked);
    setTimeout(() => controller.abort(), 20);
    await assert.rejects(long, (e) => e instanceof DOMException && e.name === "AbortError");
    assert.deepEqual(await after, sumgrid.solve(worked));
  });

  test("aborting a waiting call drops it; the running one is answered", async () => {
    const controller = new AbortController();
    const running = worker.generate(5, 7);
    const waiting = worker.all(openGrid, { max: 10, signal: controller.signal });
    controller.abort();
    await assert.rejects(waiting, { name: "AbortError" });
    assert.deepEqual(await running, sumgrid.generate(5, 7));
  });

  test("an abort's own reason is what the call rejects with, running or waiting", async () => {
    const controller = new AbortController();
    const running = worker.all(openGrid, { signal: controller.signal });
    const waiting = worker.count(worked, { signal: controller.signal });
    const reason = new Error("the player left");
    setTimeout(() => controller.abort(reason), 20);
    await assert.rejects(running, (e) => e === reason);
    await assert.rejects(waiting, (e) => e === reason);
    const timedOut = new AbortController();
    timedOut.abort(new DOMException("too slow", "TimeoutError"));
    await assert.rejects(worker.solve(worked, { signal: timedOut.signal }), { name: "TimeoutError" });
  });

  test("a signal aborted already rejects at once; a signal that is not one is a TypeError", async () => {
    await assert.rejects(worker.generate(10, 1, { signal: AbortSignal.abort() }), { name: "AbortError" });
    await assert.rejects(worker.count(worked, { signal: AbortSignal.abort() }), { name: "AbortError" });
    await assert.rejects(worker.solve(worked, { signal: "stop" }), TypeError);
  });
});

describe("sumgrid/worker's batchStream, its blocks in workers at once", () => {
  test("gives the module's stream's bytes and messages, in 1 to 3 workers", async () => {
    const { bytes, chunks } = largeFile();
    for (const [mode, args] of modes) {
      const expected = nativeRun(args, bytes);
      for (const threads of [1, 3]) {
        const { output, errors } = await streamed(mode, chunks, worker.batchStream, { threads });
        assert.ok(output.equals(expected.stdout), `${mode}, ${threads} workers: the output differs`);
        assert.equal(errors.map((e) => e.message + "\n").join(""), expected.stderr);
        assert.ok(errors.every((e) => e instanceof sumgrid.SumgridError && e.message.startsWith(`sumgrid: line ${e.line}: `)));
      }
    }
    const { output } = await streamed("solve", Array.from(awkwardBytes, (b) => Uint8Array.of(b)), worker.batchStream);
    assert.deepEqual(output, nativeRun(["--batch"], awkwardBytes).stdout);
  });

  test("blocks whose answers are longer than the blocks: bad lines of one character, each answered \"error\"", async () => {
    const file = new TextEncoder().encode(`${worked}\n${"x\n".repeat(400_000)}${worked}\n`);
    const expected = nativeRun(["--batch"], file);
    assert.ok(expected.stdout.length > 2 * file.length);
    const { output, errors } = await streamed("solve", [file], worker.batchStream);
    assert.ok(output.equals(expected.stdout), "the output differs");
    assert.equal(errors.map((e) => e.message + "\n").join(""), expected.stderr);
  });

  test("aborting it errors the stream with an AbortError", async () => {
    const controller = new AbortController();
    const { chunks } = largeFile();
    const source = new ReadableStream({
      pull(c) {
        // Endless: the input repeats until the abort.
        for (const chunk of chunks) c.enqueue(chunk);
      },
    });
    const piped = new Response(source.pipeThrough(worker.batchStream("count", { signal: controller.signal }))).arrayBuffer();
    setTimeout(() => controller.abort(), 50);
    await assert.rejects(piped, (e) => e instanceof DOMException && e.name === "AbortError");
  });

  test("bad threads or signal are refused", () => {
    for (const threads of [0, 1.5, 257, NaN]) assert.throws(() => worker.batchStream("solve", { threads }), RangeError);
    assert.throws(() => worker.batchStream("solve", { signal: {} }), TypeError);
    assert.throws(() => worker.batchStream("explain"), TypeError);
  });
});

// Serves `dir` over HTTP on a free port of the loopback; module scripts and
// module workers are not run from file://.
async function serve(dir) {
  const types = { ".html": "text/html", ".mjs": "text/javascript", ".js": "text/javascript" };
  const server = createServer((request, response) => {
    try {
      const body = readFileSync(join(dir, new URL(request.url, "http://x").pathname));
      response.writeHead(200, { "content-type": types[extname(request.url)] ?? "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return server;
}

describe("bundled by esbuild, in Chromium", () => {
  test("the module, batchStream and the worker (with an abort) answer in a page", async () => {
    writeFileSync(join(scratch, "app.mjs"), `
      import { solve, count, format, batchStream, version } from "sumgrid";
      import * as worker from "sumgrid/worker";
      window.answers = (async () => {
        const line = ${JSON.stringify(worked)};
        const stream = new Blob([${JSON.stringify(awkward)}]).stream().pipeThrough(batchStream("count"));
        const workerStream = new Blob([${JSON.stringify(awkward)}]).stream().pipeThrough(worker.batchStream("count"));
        const controller = new AbortController();
        const long = worker.all(${JSON.stringify(openGrid)}, { signal: controller.signal });
        setTimeout(() => controller.abort(), 20);
        const aborted = await long.then(() => "answered", (e) => e.name);
        return { solved: format("solve", solve(line)), counted: count(line), version,
                 batch: await new Response(stream).text(), workerBatch: await new Response(workerStream).text(),
                 workerSolved: format("solve", await worker.solve(line)),
                 aborted, after: await worker.count(line) };
      })();`);
    execFileSync(esbuild, ["app.mjs", "sumgrid/worker-thread", "--bundle", "--format=esm", "--outdir=dist",
                           "--entry-names=[name]", "--out-extension:.js=.mjs", "--log-level=warning"],
                 { cwd: scratch });
    writeFileSync(join(scratch, "dist", "index.html"), '<!doctype html><script type="module" src="app.mjs"></script>');
    const server = await serve(join(scratch, "dist"));
    const browser = await launchBrowser("chromium");
    try {
      const page = await browser.newPage();
      const failures = [];
      page.on("pageerror", (error) => failures.push(error.message));
      await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
      await page.waitForFunction(() => window.answers !== undefined);
      const answers = await page.evaluate(() => window.answers);
      assert.deepEqual(failures, []);
      assert.equal(answers.solved, nativeOutput([], worked + "\n"));
      assert.equal(answers.counted, Number(nativeOutput(["--count"], worked + "\n")));
      assert.equal(answers.batch, nativeRun(["--batch", "--count"], awkwardBytes).stdout.toString("utf8"));
      assert.equal(answers.workerBatch, answers.batch);
      assert.equal(answers.workerSolved, answers.solved);
      assert.equal(answers.aborted, "AbortError");
      assert.equal(answers.after, answers.counted);
      assert.equal(answers.version, projectVersion);
    } finally {
      await browser.close();
      server.close();
    }
  });
});
