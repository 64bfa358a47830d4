// One whole job of the package's batchStream() under Node, file to file, as
// its README shows it:
//
//   node bench/web_stream_job.mjs PACKAGE_DIR MODE INPUT OUTPUT [THREADS]
//
// With THREADS, sumgrid/worker's batchStream() answers the blocks in that
// many worker threads; without, the module's, on the main thread. Reads are
// of a MiB (createReadStream's highWaterMark), which the README advises.
// Timed as a whole process beside `sumgrid --batch < INPUT > OUTPUT` by
// web_stream_benchmark.mjs; its peak memory measured with /usr/bin/time -v.
import { createReadStream, createWriteStream } from "node:fs";
import { join, resolve } from "node:path";
import { Readable, Writable } from "node:stream";
import { pathToFileURL } from "node:url";

const [packageDir, mode, input, output, threads] = process.argv.slice(2);
const entry = threads === undefined ? "sumgrid.mjs" : "worker-node.mjs";
const { batchStream } = await import(pathToFileURL(join(resolve(packageDir), entry)).href);
const options = threads === undefined ? {} : { threads: Number(threads) };
await Readable.toWeb(createReadStream(input, { highWaterMark: 1 << 20 }))
  .pipeThrough(batchStream(mode, options))
  .pipeTo(Writable.toWeb(createWriteStream(output)));
