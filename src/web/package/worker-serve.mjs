// The worker's side of sumgrid/worker: answers each message { id, name, args }
// by calling the module's function `name`, with { id, value } or, when it
// throws, { id, error } holding what worker-client.mjs needs to make the
// error again on the caller's side. `send(message, transfer)` posts it.
// all()'s completions go back as an array: an iterator does not cross.
import * as sumgrid from "./sumgrid.mjs";
import { errorFields } from "./worker-client.mjs";

const served = new Map(["solve", "count", "batch", "grade", "explain", "hint", "spare", "suggest", "generate",
                        "batchLines"].map((name) => [name, sumgrid[name]]));
served.set("all", (...args) => [...sumgrid.all(...args)]);

export function serve(send) {
  return ({ id, name, args }) => {
    if (!served.has(name)) {
      send({ id, error: { name: "TypeError", message: `no function ${String(name)}` } });
      return;
    }
    let value;
    try {
      value = served.get(name)(...args);
    } catch (error) {
      const sent = { name: error?.name, message: error?.message };
      for (const field of errorFields) sent[field] = error?.[field];
      send({ id, error: sent });
      return;
    }
    // A block's answer and the block itself go back transferred, not
    // copied: a worker that kept them until its garbage collector came
    // round would hold some tens of MB of them. Those in memory shared with
    // the caller (worker-stream.mjs; a SharedArrayBuffer is no ArrayBuffer,
    // and a page that is not cross-origin isolated has no SharedArrayBuffer
    // to name) are the caller's already.
    const transfer = name === "batchLines"
      ? [value.output.buffer, args[0].buffer].filter((buffer) => buffer instanceof ArrayBuffer)
      : [];
    send({ id, value }, transfer);
  };
}
