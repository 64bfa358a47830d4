// The worker's side of sumgrid/worker: answers each message { id, name, args }
// by calling the module's function `name`, with { id, value } or, when it
// throws, { id, error } holding what worker-client.mjs needs to make the
// error again on the caller's side.
import * as sumgrid from "./sumgrid.mjs";

const served = new Set(["solve", "count", "batch", "all", "grade", "explain", "hint", "steps",
                        "hintSteps", "spare", "suggest", "generate", "batchLines"]);

export function serve(send) {
  return ({ id, name, args }) => {
    if (!served.has(name)) {
      send({ id, error: { name: "TypeError", message: `sumgrid: no function ${String(name)}` } });
      return;
    }
    try {
      send({ id, value: sumgrid[name](...args) });
    } catch (error) {
      const { name: kind, message, status, output, line } = error;
      send({ id, error: { name: kind, message, status, output, line } });
    }
  };
}
