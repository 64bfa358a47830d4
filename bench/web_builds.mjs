// Builds of the module beside each other, for trying compiler and link
// options: each PAGE_DIR is the page folder of a build of the web preset
// (build/web/page, or a copy of a build configured otherwise), and all of
// them are loaded into one Node process and timed in turns on one processor:
//
//   taskset -c 0 node bench/web_builds.mjs MODE NATIVE_PROGRAM PAGE_DIR...
//
// MODE is "solve", "count" or "grade"; the native program only makes the
// well-posed set (2000 puzzles, seed 20261213). Each turn times, for each
// build, batch(text, MODE) over the set repeated five times and, apart, the
// WebAssembly's own call (the bridge's batch, sumgrid_run, on text already in its
// memory, no answer made into a string). Turns are short, so that the ones
// compared ran close together on a machine whose speed drifts; the table
// gives the medians of the times and of each turn's ratio to the first build.
// The answers of every build are checked to agree before anything is timed.
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

import { batchModes, bridgeBatch, median, wellPosedSet } from "./native_batch.mjs";

const [mode, program, ...dirs] = process.argv.slice(2);
if (!batchModes.has(mode) || program === undefined || dirs.length === 0) {
  throw new Error("usage: node bench/web_builds.mjs solve|count|grade NATIVE_PROGRAM PAGE_DIR...");
}
const copies = 5;
const turns = 101;
const set = wellPosedSet(resolve(program));
const book = (set.join("\n") + "\n").repeat(copies);
const puzzles = set.length * copies;

const builds = [];
for (const dir of dirs) {
  const module = await import(pathToFileURL(join(resolve(dir), "sumgrid.mjs")).href);
  const bridge = await bridgeBatch(dir, book);
  const call = () => bridge(mode);
  builds.push({ dir, module, call, whole: [], own: [] });
}
const expected = builds[0].module.batch(book, mode);
for (const build of builds) {
  if (build.module.batch(book, mode) !== expected) throw new Error(`${build.dir} disagrees with ${dirs[0]}`);
  build.call();  // V8 compiles the hot functions again once they are hot
}

const perPuzzle = (run) => {
  const start = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - start) / 1e3 / puzzles;
};
for (let turn = 0; turn < turns; ++turn) {
  for (const build of builds) {
    build.whole.push(perPuzzle(() => build.module.batch(book, mode)));
    build.own.push(perPuzzle(build.call));
  }
}

const ratio = (times, first) => median(times.map((time, k) => time / first[k])).toFixed(3);
console.log(`Node ${process.version}, batch(text, "${mode}") over the well-posed set, ${turns} turns of ` +
            `${puzzles} puzzles, one processor\n`);
console.log("| build | batch() | its WebAssembly call alone | batch() / first build's | call / first build's |");
console.log("|---|---:|---:|---:|---:|");
for (const build of builds) {
  console.log(`| ${build.dir} | ${median(build.whole).toFixed(2)} µs | ${median(build.own).toFixed(2)} µs | ` +
              `${ratio(build.whole, builds[0].whole)} | ${ratio(build.own, builds[0].own)} |`);
}
