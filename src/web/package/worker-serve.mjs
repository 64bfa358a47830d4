// The worker's side of sumgrid/worker: answers each message { id, name, args }
// by calling the module's function `name`, with { id, value } or, when it
// throws, { id, error } holding what worker-client.mjs needs to make the
// error again on the caller's side. `send(message, transfer)` posts it.
import * as sumgrid from "./sumgrid.mjs";

const served = new Set(["solve", "count", "batch", "all", "grade", "explain", "hint", "steps",
                        "hintSteps", "spare", "suggest", "generate", "batchLines"]);

export function serve(send) {
  return ({ id, name, args }) => {
    if (!served.has(name)) {
      send({ id, error: { name: "TypeError", message: `sumgrid: no function ${String(name)}` } });
      return;
    }
    let value;
    try {
      value = sumgrid[name](...args);
    } catch (error) {
      const { name: kind, message, status, output, line } = error;
      send({ id, error: { name: kind, message, status, output, line } });
      return;
    }
    // A block's answer and the block itself go back transferred, not
    // copied: a worker that kept them until its garbage collector came
    // round would hold some tens of MB of them.
    const transfer = name === "batchLines" ? [value.output.buffer, args[0].buffer] : [];
    send({ id, value }, transfer);
  };
}
