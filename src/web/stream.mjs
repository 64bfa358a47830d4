
// batchStream(): `sumgrid --batch` over a stream, in memory that does not
// grow with the input. This part of the package's module follows
// module-tail.mjs, whose instance() and failed() it shares.
//
// The input is gathered into blocks of whole lines of about `blockBytes`,
// each answered by one call into the WebAssembly (a call a line would cost
// more than the line's answer); the bridge is told the number of each
// block's first line, so that messages number the file's lines and a
// byte-order mark counts only on line 1, and the blocks' answers are the
// file's, byte for byte. Held at any time: one block and the line that
// straddles its end, so memory grows only with the longest line.
const blockBytes = 1 << 20;
const lineFeed = 10;

// Bytes in one block of the WebAssembly's memory, kept for the stream's life
// (freed at its end, or made again when the memory has grown or the
// instance was replaced after an abort).
class Block {
  constructor() {
    this.wasm = null;
    this.at = 0;
    this.capacity = 0;
    this.size = 0;
  }
  view() {
    return this.wasm.HEAPU8.subarray(this.at, this.at + this.capacity);
  }
  // Room for `extra` more bytes after the `size` held, the held ones kept.
  reserve(extra) {
    const { wasm } = instance();
    if (wasm === this.wasm && this.size + extra <= this.capacity) return;
    const capacity = Math.max(blockBytes, 2 * (this.size + extra));
    const at = wasm._malloc(capacity) >>> 0;
    if (at === 0) throw new RangeError("sumgrid: batchStream(): a line is too large for memory");
    if (this.wasm !== null) {
      // From the old instance's memory even when it was let go: its buffer
      // stays readable until the garbage collector takes it.
      wasm.HEAPU8.set(this.view().subarray(0, this.size), at);
      if (wasm === this.wasm) wasm._free(this.at);
    }
    Object.assign(this, { wasm, at, capacity });
  }
  release() {
    if (this.wasm !== null && this.wasm === current?.wasm) this.wasm._free(this.at);
    this.wasm = null;
    this.size = 0;
    this.capacity = 0;
  }
}

const streamModes = new Map([["solve", 0], ["count", 1], ["grade", 2]]);

// One line of the errors a block's call wrote: "sumgrid: line N: ...".
const errorLine = /^sumgrid: line (\d+): /;

export function batchStream(mode, options = {}) {
  const kind = streamModes.get(mode);
  if (kind === undefined) {
    const named = typeof mode === "string" ? JSON.stringify(mode) : shown(mode);
    throw new TypeError(`sumgrid: batchStream(): mode must be "solve", "count" or "grade", not ${named}`);
  }
  if (options === null || typeof options !== "object") {
    throw new TypeError(`sumgrid: batchStream(): options must be an object, not ${shown(options)}`);
  }
  const { onError } = options;
  if (onError !== undefined && typeof onError !== "function") {
    throw new TypeError(`sumgrid: batchStream(): onError must be a function, not ${shown(onError)}`);
  }
  const encoder = new TextEncoder();
  const block = new Block();
  let nextLine = 1;
  // A string chunk that ends inside a surrogate pair keeps its high half
  // for the next, so that the pair is encoded whole.
  let highSurrogate = "";

  // Answers the first `end` bytes held (whole lines, or the rest at the end
  // of the input), hands on their answer, and keeps the bytes after them.
  function answer(end, controller) {
    const { wasm } = block;
    let lines = 0;
    const held = block.view().subarray(0, end);
    for (let at = held.indexOf(lineFeed); at !== -1; at = held.indexOf(lineFeed, at + 1)) {
      ++lines;
    }
    let status;
    try {
      status = wasm._sumgrid_batch_from(block.at, end, kind, nextLine);
    } catch (error) {
      const thrown = failed(error, wasm);
      block.release();
      throw thrown;
    }
    const words = wasm.HEAPU32;
    const answers = wasm._sumgrid_answer() >> 2;
    const output = words[answers], outputSize = words[answers + 1];
    if (outputSize > 0) controller.enqueue(wasm.HEAPU8.slice(output, output + outputSize));
    if (status !== 0 && onError !== undefined) {
      const errors = words[answers + 2], errorsSize = words[answers + 3];
      const text = new TextDecoder().decode(wasm.HEAPU8.subarray(errors, errors + errorsSize));
      for (const message of text.split("\n")) {
        if (message === "") continue;
        const error = new SumgridError(message, status, "error");
        error.line = Number(errorLine.exec(message)?.[1]);
        onError(error);
      }
    }
    nextLine += lines;
    block.view().copyWithin(0, end, block.size);
    block.size -= end;
  }

  // Answers the whole lines held once they fill a block.
  function flushLines(controller) {
    if (block.size < blockBytes) return;
    const end = block.view().subarray(0, block.size).lastIndexOf(lineFeed) + 1;
    if (end > 0) answer(end, controller);
  }

  return new TransformStream({
    transform(chunk, controller) {
      if (typeof chunk === "string") {
        let text = highSurrogate + chunk;
        highSurrogate = "";
        const last = text.charCodeAt(text.length - 1);
        if (last >= 0xd800 && last <= 0xdbff) {
          highSurrogate = text.slice(-1);
          text = text.slice(0, -1);
        }
        block.reserve(3 * text.length);
        block.size += encoder.encodeInto(text, block.view().subarray(block.size)).written;
      } else if (chunk instanceof Uint8Array) {
        block.reserve(chunk.length);
        block.view().set(chunk, block.size);
        block.size += chunk.length;
      } else {
        block.release();
        throw new TypeError(`sumgrid: batchStream(): a chunk must be a string or a Uint8Array, not ${shown(chunk)}`);
      }
      flushLines(controller);
    },
    flush(controller) {
      if (highSurrogate !== "") {
        block.reserve(3);
        block.size += encoder.encodeInto(highSurrogate, block.view().subarray(block.size)).written;
      }
      block.reserve(0);
      if (block.size > 0) answer(block.size, controller);
      block.release();
    },
    cancel() {
      block.release();
    },
  });
}
