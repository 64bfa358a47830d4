
// batchStream() and batchLines(): `sumgrid --batch` over a stream, in memory
// that does not grow with the input. This part of the package's module
// follows module-tail.mjs, whose instance(), failed() and shown() it shares.
//
// The input is cut into blocks of whole lines of about a MiB (line-blocks.mjs),
// each answered by one call into the WebAssembly (a call a line would cost
// more than the line's answer); the bridge is told the number of each
// block's first line, so that messages number the file's lines and a
// byte-order mark counts only on line 1, and the blocks' answers are the
// file's, byte for byte.
import { LineBlocks, lineFeeds, streamOptions } from "./line-blocks.mjs";

const blockBytes = 1 << 20;
const streamModes = new Map([["solve", 0], ["count", 1], ["grade", 2]]);

// One line of the errors a block's call wrote: "sumgrid: line N: ...".
const errorLine = /^sumgrid: line (\d+): /;

function streamMode(name, mode) {
  const kind = streamModes.get(mode);
  if (kind !== undefined) return kind;
  const named = typeof mode === "string" ? JSON.stringify(mode) : shown(mode);
  throw new TypeError(`sumgrid: ${name}(): mode must be "solve", "count" or "grade", not ${named}`);
}

export function batchLines(bytes, mode, firstLine = 1) {
  const kind = streamMode("batchLines", mode);
  if (!(bytes instanceof Uint8Array)) {
    throw new TypeError(`sumgrid: batchLines(): bytes must be a Uint8Array, not ${shown(bytes)}`);
  }
  if (!Number.isSafeInteger(firstLine) || firstLine < 1) {
    throw new RangeError(`sumgrid: batchLines(): firstLine must be a safe integer of at least 1, not ${shown(firstLine)}`);
  }
  const { wasm, api } = instance();
  const at = wasm._malloc(Math.max(bytes.length, 1)) >>> 0;
  if (at === 0) throw new RangeError("sumgrid: batchLines(): the text is too large for memory");
  let status;
  try {
    wasm.HEAPU8.set(bytes, at);
    status = wasm._sumgrid_run(api.batchMode, at, bytes.length, kind, firstLine, 0, 0, 0);
  } catch (error) {
    throw failed(error, wasm);
  } finally {
    if (current?.wasm === wasm) wasm._free(at);
  }
  const words = wasm.HEAPU32;
  const answers = wasm._sumgrid_answer() >> 2;
  const output = wasm.HEAPU8.slice(words[answers], words[answers] + words[answers + 1]);
  const errors = [];
  if (status !== 0) {
    const from = words[answers + 2];
    const text = new TextDecoder().decode(wasm.HEAPU8.subarray(from, from + words[answers + 3]));
    for (const message of text.split("\n")) {
      if (message !== "") errors.push({ line: Number(errorLine.exec(message)?.[1]), message });
    }
  }
  return { output, errors, lines: lineFeeds(bytes) };
}

export function batchStream(mode, options = {}) {
  streamMode("batchStream", mode);
  const { onError } = streamOptions("batchStream", options);
  const blocks = new LineBlocks(blockBytes);
  let nextLine = 1;
  function answer(block, controller) {
    if (block === null) return;
    const { output, errors, lines } = batchLines(block, mode, nextLine);
    nextLine += lines;
    if (output.length > 0) controller.enqueue(output);
    if (onError === undefined) return;
    for (const { line, message } of errors) onError(Object.assign(new SumgridError(message, 1, "error"), { line }));
  }
  return new TransformStream({
    transform(chunk, controller) {
      const block = blocks.push(chunk);
      if (block === false) {
        throw new TypeError(`sumgrid: batchStream(): a chunk must be a string or a Uint8Array, not ${shown(chunk)}`);
      }
      answer(block, controller);
    },
    flush(controller) {
      answer(blocks.end(), controller);
    },
  });
}
