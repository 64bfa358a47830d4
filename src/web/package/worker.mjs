// sumgrid/worker in a browser: the module's functions answered in a Web
// Worker (a module worker, worker-thread.mjs beside this file; bundlers that
// follow `new Worker(new URL(...), { type: "module" })` bundle it as a worker
// of its own). See worker.d.mts.
import { workerFunctions } from "./worker-client.mjs";
import { workerStream } from "./worker-stream.mjs";

export { SumgridError, format, version } from "./sumgrid.mjs";

function spawn(receive, crash) {
  const worker = new Worker(new URL("./worker-thread.mjs", import.meta.url), { type: "module" });
  worker.onmessage = (event) => receive(event.data);
  worker.onerror = (event) => {
    event.preventDefault();
    crash(new Error(`the worker failed: ${event.message}`));
  };
  return {
    post: (message, transfer) => worker.postMessage(message, transfer),
    terminate: () => worker.terminate(),
    idle() {},
  };
}

export const { solve, count, batch, all, grade, explain, hint, spare, suggest, generate } =
  workerFunctions(spawn);

// Its blocks answered in this many workers at once unless told otherwise.
export const batchStream = workerStream(spawn, Math.min(2, globalThis.navigator?.hardwareConcurrency ?? 2));
