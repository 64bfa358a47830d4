// The caller's side of sumgrid/worker: each of the module's functions as one
// that returns a promise, answered in a worker (see worker-serve.mjs), so that
// a long call never holds up the caller's thread.
//
// Calls go to the worker one at a time, in the order they were made; the
// rest wait here. A call's options (its last argument) may hold a `signal`,
// which stays on this side (the rest go to the worker): when the signal
// aborts, a waiting call is dropped, and a running one's worker is
// terminated (WebAssembly cannot be interrupted) and the calls after it go
// to a fresh worker. Either way the promise rejects with the signal's reason,
// as the platform's own functions do: a DOMException named "AbortError"
// unless the caller gave another reason ("TimeoutError" for
// AbortSignal.timeout()).
import { SumgridError } from "./sumgrid.mjs";

// The functions and how many arguments each takes before its options: those
// of all() ({ offset, max }) and generate() ({ difficulty }) hold the signal
// too, the others' only it.
const functions = new Map([
  ["solve", 1], ["count", 1], ["batch", 2], ["all", 1], ["grade", 1], ["explain", 1], ["hint", 1],
  ["spare", 1], ["suggest", 1], ["generate", 2],
]);
// The functions whose options go on to the module's function (less the signal).
const ownOptions = new Set(["all", "generate"]);

// What a SumgridError carries across, beyond its message.
export const errorFields = ["status", "output", "kind", "line", "position", "place", "found"];

// An error as the worker sent it, made again on this side: a SumgridError
// with its fields, or the built-in error of the same name.
function remade({ name, message, ...fields }) {
  if (name === "SumgridError") {
    const error = new SumgridError(message, fields.status, fields.output);
    for (const field of errorFields.slice(2)) {
      if (fields[field] !== undefined) error[field] = fields[field];
    }
    return error;
  }
  if (name === "AbortError") return new DOMException(message, "AbortError");
  const Kind = { TypeError, RangeError }[name] ?? Error;
  return new Kind(message);
}

function aborted(name) {
  return new DOMException(`${name}() was aborted`, "AbortError");
}

// `spawn()` starts a worker and returns { post(message), terminate(),
// idle(bool) }, calling `receive(message)` with each message the worker
// sends and `crash(error)` when the worker fails outside a call.
export function workerFunctions(spawn) {
  let worker = null;
  let running = null;
  const waiting = [];
  let nextId = 1;

  function start() {
    worker = spawn(
      (message) => {
        const call = running;
        if (call === null || message.id !== call.id) return;
        finish(call);
        if ("error" in message) call.reject(remade(message.error));
        else call.resolve(message.value);
        next();
      },
      (error) => {
        // The worker itself failed (it could not start, or its thread
        // died): the running call fails with it, and a fresh worker takes
        // the rest.
        const call = running;
        worker.terminate();
        worker = null;
        if (call !== null) {
          finish(call);
          call.reject(error instanceof Error ? error : new Error("the worker failed", { cause: error }));
        }
        next();
      });
  }

  function finish(call) {
    if (call === running) running = null;
    call.signal?.removeEventListener("abort", call.onAbort);
  }

  function next() {
    if (running !== null) return;
    const call = waiting.shift();
    if (call === undefined) {
      worker?.idle(true);
      return;
    }
    if (worker === null) start();
    running = call;
    worker.idle(false);
    try {
      worker.post({ id: call.id, name: call.name, args: call.args });
    } catch (error) {
      // An argument that cannot be sent to a worker (a function, a symbol)
      // is of the wrong type for every function.
      finish(call);
      call.reject(new TypeError(`${call.name}(): an argument cannot be sent to the worker`,
                                { cause: error }));
      next();
    }
  }

  function cancel(call) {
    const wasRunning = call === running;
    finish(call);
    if (wasRunning) {
      worker.terminate();
      worker = null;
    } else {
      waiting.splice(waiting.indexOf(call), 1);
    }
    call.reject(call.signal.reason ?? aborted(call.name));
    next();
  }

  function caller(name, arity) {
    return (...args) => {
      const options = args[arity];
      let signal;
      if (typeof options === "object" && options !== null && !Array.isArray(options)) {
        ({ signal } = options);
        if (ownOptions.has(name)) {
          const { signal: _, ...rest } = options;
          args[arity] = rest;
        } else {
          args.length = arity;
        }
      }
      if (signal !== undefined && !(signal instanceof AbortSignal)) {
        return Promise.reject(new TypeError(`${name}(): signal must be an AbortSignal`));
      }
      if (signal?.aborted) return Promise.reject(signal.reason);
      return new Promise((resolve, reject) => {
        const call = { id: nextId++, name, args, resolve, reject, signal, onAbort: null };
        if (signal !== undefined) {
          call.onAbort = () => cancel(call);
          signal.addEventListener("abort", call.onAbort, { once: true });
        }
        waiting.push(call);
        next();
      });
    };
  }

  const exported = {};
  for (const [name, arity] of functions) exported[name] = caller(name, arity);
  return exported;
}
