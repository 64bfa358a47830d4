// sumgrid/worker under Node: the module's functions answered in a
// worker_threads Worker (worker-thread-node.mjs). An idle worker does not
// keep the process alive. See worker.d.mts.
import { Worker } from "node:worker_threads";
import { workerFunctions } from "./worker-client.mjs";

export { SumgridError, version } from "./sumgrid.mjs";

function spawn(receive, crash) {
  // The thread runs with the process's options but --input-type, which
  // Node refuses for a thread started from a file (as it is under `node -e`).
  const execArgv = process.execArgv.filter((option) => !option.startsWith("--input-type"));
  const worker = new Worker(new URL("./worker-thread-node.mjs", import.meta.url), { execArgv });
  worker.on("message", receive);
  worker.on("error", crash);
  return {
    post: (message) => worker.postMessage(message),
    terminate: () => void worker.terminate(),
    idle: (idle) => (idle ? worker.unref() : worker.ref()),
  };
}

export const { solve, count, batch, all, grade, explain, hint, steps, hintSteps, spare, suggest, generate } =
  workerFunctions(spawn);
