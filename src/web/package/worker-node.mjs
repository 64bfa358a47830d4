// sumgrid/worker under Node: the module's functions answered in a
// worker_threads Worker (worker-thread-node.mjs). An idle worker does not
// keep the process alive. See worker.d.mts.
import os from "node:os";
import { Worker } from "node:worker_threads";
import { workerFunctions } from "./worker-client.mjs";
import { workerStream } from "./worker-stream.mjs";

export { SumgridError, format, version } from "./sumgrid.mjs";

function spawn(receive, crash) {
  // None of the process's options: the thread needs none, and Node refuses
  // many in a thread (--input-type of `node -e`, V8's heap sizes).
  const worker = new Worker(new URL("./worker-thread-node.mjs", import.meta.url), { execArgv: [] });
  worker.on("message", receive);
  worker.on("error", crash);
  return {
    post: (message, transfer) => worker.postMessage(message, transfer),
    terminate: () => void worker.terminate(),
    idle: (idle) => (idle ? worker.unref() : worker.ref()),
  };
}

export const { solve, count, batch, all, grade, explain, hint, spare, suggest, generate } =
  workerFunctions(spawn);

// Its blocks answered in this many workers at once unless told otherwise,
// through memory shared with them.
export const batchStream = workerStream(spawn, Math.min(2, os.availableParallelism?.() ?? os.cpus().length), true);
