// One whole job of the package's batchStream() under Node, file to file, as
// its README shows it:
//
//   node bench/web_stream_job.mjs PACKAGE_DIR MODE INPUT OUTPUT [THREADS | values]
//
// With THREADS, sumgrid/worker's batchStream() answers the blocks in that
// many worker threads; without, the module's, on the main thread. With
// `values`, the module's batchValues() reads INPUT and each value is
// written to OUTPUT as a line of JSON: the bytes of `sumgrid --batch --json`. Reads are
// of a MiB (createReadStream's highWaterMark), which the README advises.
// Timed as a whole process beside `sumgrid --batch < INPUT > OUTPUT` by
// web_stream_benchmark.mjs; its peak memory measured with /usr/bin/time -v.
import { createReadStream, createWriteStream } from "node:fs";
import { once } from "node:events";
import { join, resolve } from "node:path";
import { Readable, Writable } from "node:stream";
import { pathToFileURL } from "node:url";

const [packageDir, mode, input, output, threads] = process.argv.slice(2);
const values = threads === "values";
const entry = threads === undefined || values ? "sumgrid.mjs" : "worker-node.mjs";
const { batchStream, batchValues } = await import(pathToFileURL(join(resolve(packageDir), entry)).href);
const read = createReadStream(input, { highWaterMark: 1 << 20 });
if (values) {
  // Written a few hundred lines at a time, waiting on the file when its
  // buffer is full.
  const out = createWriteStream(output);
  let lines = [];
  for await (const value of batchValues(read, mode)) {
    lines.push(JSON.stringify(value));
    if (lines.length < 512) continue;
    if (!out.write(lines.join("\n") + "\n")) await once(out, "drain");
    lines = [];
  }
  if (lines.length > 0) out.write(lines.join("\n") + "\n");
  await new Promise((done, fail) => out.end((error) => (error ? fail(error) : done())));
} else {
  const options = threads === undefined ? {} : { threads: Number(threads) };
  await Readable.toWeb(read)
    .pipeThrough(batchStream(mode, options))
    .pipeTo(Writable.toWeb(createWriteStream(output)));
}
