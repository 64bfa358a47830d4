// sumgrid/worker's batchStream(): the module's batchStream() with its blocks
// answered in worker threads, several at once, so that neither the caller's
// thread waits on the WebAssembly nor one processor bounds a large file.
// The blocks are cut as the module's are (line-blocks.mjs) and numbered
// here, each answered by the module's batchLines() in one of `threads`
// workers in turn, and their answers handed on in input order. At most two
// blocks a worker are in flight: memory stays bounded whatever the input's
// size. The workers are the stream's own, terminated at its end, when it
// fails, or when `signal` aborts (the stream then errors with an
// AbortError).
//
// With `shared` (Node, where SharedArrayBuffer is always there; a browser
// has it only on a cross-origin-isolated page), each worker's two blocks
// in flight and their answers go through two fixed slots of memory the
// worker and this thread share: the block is copied into its slot, the
// worker writes the answer into the slot's other half, and this thread
// copies it into the chunk it hands on. No buffer crosses between the
// threads for a block, where before each block and each answer did, and
// this thread's garbage collector took them only once tens of MB of them
// had grown (two threads, 8,000,000 lines: 125 MB at most where it was
// 160 MB; bench/results/web_stream.txt). A block too long for its slot
// (a line longer than a block), or an answer (many short bad lines, each
// answered "error"), is sent or sent back in a buffer of its own, as
// without.
import { SumgridError } from "./sumgrid.mjs";
import { LineBlocks, lineFeeds, streamOptions } from "./line-blocks.mjs";

const blockBytes = 1 << 18;
// Room for a slot's answer: a puzzle's line is answered in about as many
// bytes as it has.
const answerBytes = 2 * blockBytes;
const modes = new Set(["solve", "count", "grade"]);

// The answers of a chunk's blocks, copied end to end into one buffer kept
// from chunk to chunk, and taken as one new array the size they are.
class Answers {
  constructor() {
    this.bytes = new Uint8Array(0);
    this.size = 0;
  }

  add(answer) {
    if (this.size + answer.length > this.bytes.length) {
      const bytes = new Uint8Array(2 * (this.size + answer.length));
      bytes.set(this.bytes.subarray(0, this.size));
      this.bytes = bytes;
    }
    this.bytes.set(answer, this.size);
    this.size += answer.length;
  }

  take() {
    const taken = this.bytes.slice(0, this.size);
    this.size = 0;
    return taken;
  }
}

export function workerStream(spawn, defaultThreads, shared = false) {
  return function batchStream(mode, options = {}) {
    if (!modes.has(mode)) {
      throw new TypeError(`sumgrid: batchStream(): mode must be "solve", "count" or "grade", not ${String(mode)}`);
    }
    const { onError, signal, threads = defaultThreads } = streamOptions("batchStream", options);
    if (!Number.isSafeInteger(threads) || threads < 1 || threads > 256) {
      throw new RangeError(`sumgrid: batchStream(): threads must be a whole number from 1 to 256, not ${String(threads)}`);
    }
    if (signal !== undefined && !(signal instanceof AbortSignal)) {
      throw new TypeError("sumgrid: batchStream(): signal must be an AbortSignal");
    }
    const blocks = new LineBlocks(blockBytes);
    const workers = [];
    const waiting = new Map();  // a block's number: its promise's settlers
    const inFlight = [];  // the blocks' answers, in input order
    // A worker's slots: blocks and, after each, room for its answer.
    const slots = [];
    const answers = new Answers();
    let sent = 0;
    let nextLine = 1;
    let stopped = null;

    function receive(message) {
      const settle = waiting.get(message.id);
      if (settle === undefined) return;
      waiting.delete(message.id);
      if ("error" in message) {
        const { name, message: text } = message.error;
        settle.reject(new ({ TypeError, RangeError }[name] ?? Error)(text));
      } else {
        settle.resolve(message.value);
      }
    }
    function stop(error) {
      if (stopped !== null) return;
      stopped = error;
      for (const worker of workers) worker.terminate();
      for (const settle of waiting.values()) settle.reject(error);
      waiting.clear();
      // Answers no one will hand on now: their rejections are not failures.
      for (const answer of inFlight) answer.catch(() => {});
      inFlight.length = 0;
    }
    function send(block) {
      if (stopped !== null) throw stopped;
      const id = sent++;
      const firstLine = nextLine;
      nextLine += lineFeeds(block);
      const k = id % threads;
      workers[k] ??= spawn(receive, (error) => stop(error));
      inFlight.push(new Promise((resolve, reject) => waiting.set(id, { resolve, reject })));
      if (shared && block.length <= blockBytes) {
        // Block `id` is its worker's (id / threads)th: its slot is reused
        // only by the worker's block after next, sent once this one's
        // answer is in (at most two a worker in flight, answers taken in
        // order).
        slots[k] ??= new Uint8Array(new SharedArrayBuffer(2 * (blockBytes + answerBytes)));
        const slot = slots[k].subarray((Math.floor(id / threads) % 2) * (blockBytes + answerBytes));
        slot.set(block);
        const into = slot.subarray(blockBytes, blockBytes + answerBytes);
        workers[k].post({ id, name: "batchLines", args: [slot.subarray(0, block.length), mode, firstLine, into] }, []);
      } else {
        workers[k].post({ id, name: "batchLines", args: [block, mode, firstLine] }, [block.buffer]);
      }
    }
    // Takes answers, in order, until at most `left` blocks are in flight,
    // their outputs copied into `answers` (out of their slots before the
    // slots are used again).
    async function receiveUntil(left) {
      while (inFlight.length > left) {
        const { output, errors } = await inFlight.shift();
        answers.add(output);
        if (onError === undefined) continue;
        for (const { line, message } of errors) {
          onError(Object.assign(new SumgridError(message, 1, "error"), { line }));
        }
      }
    }
    // Sends the blocks `ending` gives (see LineBlocks.next()), at most two
    // a worker in flight, and hands on the answers it waited for, then
    // those of all blocks when `ending`, as one chunk: a chunk out for each
    // chunk in, not one for each block, so that a file written a chunk a
    // turn keeps up.
    async function handOn(controller, ending) {
      for (let block = blocks.next(ending); block !== null; block = blocks.next(ending)) {
        send(block);
        await receiveUntil(2 * threads - 1);
      }
      if (ending) await receiveUntil(0);
      if (answers.size > 0) controller.enqueue(answers.take());
    }
    let onAbort = null;
    return new TransformStream({
      start(controller) {
        if (signal === undefined) return;
        onAbort = () => {
          const error = new DOMException("sumgrid: batchStream() was aborted", "AbortError");
          stop(error);
          controller.error(error);
        };
        if (signal.aborted) onAbort();
        else signal.addEventListener("abort", onAbort, { once: true });
      },
      async transform(chunk, controller) {
        try {
          if (!blocks.add(chunk)) {
            throw new TypeError("sumgrid: batchStream(): a chunk must be a string or a Uint8Array");
          }
          await handOn(controller, false);
        } catch (error) {
          stop(error);
          throw stopped;
        }
      },
      async flush(controller) {
        try {
          await handOn(controller, true);
        } catch (error) {
          stop(error);
          throw stopped;
        } finally {
          stop(new Error("sumgrid: batchStream() has ended"));
          signal?.removeEventListener("abort", onAbort);
        }
      },
    });
  };
}
