// The module's calls one line at a time: solve(), count() and grade() over
// the well-posed set, the time per call the median of seven turns.
//   node bench/module_calls.mjs [build/web/page/sumgrid.mjs] [build/ci/sumgrid]
import { resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { median, wellPosedSet } from "./native_batch.mjs";

const modulePath = resolve(process.argv[2] ?? "build/web/page/sumgrid.mjs");
const program = resolve(process.argv[3] ?? "build/ci/sumgrid");
const sumgrid = await import(pathToFileURL(modulePath).href);
const lines = wellPosedSet(program);
for (const [name, passes] of [["solve", 20], ["count", 20], ["grade", 2]]) {
  const call = sumgrid[name];
  const times = [];
  for (let turn = 0; turn < 7; ++turn) {
    const start = process.hrtime.bigint();
    for (let pass = 0; pass < passes; ++pass) for (const line of lines) call(line);
    times.push(Number(process.hrtime.bigint() - start) / 1000 / (passes * lines.length));
  }
  console.log(`${name} ${median(times).toFixed(3)} µs a call`);
}
