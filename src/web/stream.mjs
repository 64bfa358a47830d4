
// batchStream(), batchValues() and batchLines(): `sumgrid --batch` over a
// stream, in memory that does not grow with the input. This part of the package's module
// follows module-tail.mjs, whose instance(), failed() and shown() it shares.
//
// The input is cut into blocks of whole lines of at most 256 KiB (line-blocks.mjs),
// each answered by one call into the WebAssembly (a call a line would cost
// more than the line's answer); the bridge is told the number of each
// block's first line, so that messages number the file's lines and a
// byte-order mark counts only on line 1, and the blocks' answers are the
// file's, byte for byte.
import { LineBlocks, joined, lineFeeds, streamOptions } from "./line-blocks.mjs";

const blockBytes = 1 << 18;
const streamModes = new Map([["solve", 0], ["count", 1], ["grade", 2]]);

// One line of the errors a block's call wrote: "sumgrid: line N: ...".
const errorLine = /^sumgrid: line (\d+): /;

function streamMode(name, mode) {
  const kind = streamModes.get(mode);
  if (kind !== undefined) return kind;
  const named = typeof mode === "string" ? JSON.stringify(mode) : shown(mode);
  throw new TypeError(`sumgrid: ${name}(): mode must be "solve", "count" or "grade", not ${named}`);
}

// The bridge's batch (mode `kind`) on a block of whole lines whose first is
// line `firstLine`, as text (format 0) or JSON Lines (1): the exit status,
// with the answer where sumgrid_answer() says until the next call.
function runBlock(name, bytes, kind, firstLine, format) {
  const { wasm, api } = instance();
  const at = wasm._malloc(Math.max(bytes.length, 1)) >>> 0;
  if (at === 0) throw new RangeError(`sumgrid: ${name}(): the text is too large for memory`);
  try {
    wasm.HEAPU8.set(bytes, at);
    return { wasm, status: wasm._sumgrid_run(api.batchMode, at, bytes.length, kind, firstLine, 0, 0, 0, format) };
  } catch (error) {
    throw failed(error, wasm);
  } finally {
    if (current?.wasm === wasm) wasm._free(at);
  }
}

export function batchLines(bytes, mode, firstLine = 1, into = undefined) {
  const kind = streamMode("batchLines", mode);
  if (!(bytes instanceof Uint8Array)) {
    throw new TypeError(`sumgrid: batchLines(): bytes must be a Uint8Array, not ${shown(bytes)}`);
  }
  if (into !== undefined && !(into instanceof Uint8Array)) {
    throw new TypeError(`sumgrid: batchLines(): into must be a Uint8Array, not ${shown(into)}`);
  }
  if (!Number.isSafeInteger(firstLine) || firstLine < 1) {
    throw new RangeError(`sumgrid: batchLines(): firstLine must be a safe integer of at least 1, not ${shown(firstLine)}`);
  }
  const { wasm, status } = runBlock("batchLines", bytes, kind, firstLine, 0);
  const words = wasm.HEAPU32;
  const answers = wasm._sumgrid_answer() >> 2;
  const answer = wasm.HEAPU8.subarray(words[answers], words[answers] + words[answers + 1]);
  let output;
  if (into !== undefined && answer.length <= into.length) {
    into.set(answer);
    output = into.subarray(0, answer.length);
  } else {
    output = answer.slice();
  }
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
  // Answers the blocks that `ending` (see LineBlocks.next()) gives, and
  // hands on their answers as one chunk: a chunk out for each chunk in,
  // not one for each block, so that a file written a chunk a turn keeps up.
  function answer(controller, ending) {
    const outputs = [];
    for (let block = blocks.next(ending); block !== null; block = blocks.next(ending)) {
      const { output, errors, lines } = batchLines(block, mode, nextLine);
      nextLine += lines;
      if (output.length > 0) outputs.push(output);
      if (onError === undefined) continue;
      for (const { line, message } of errors) onError(Object.assign(new SumgridError(message, 1, "error"), { line }));
    }
    if (outputs.length > 0) controller.enqueue(joined(outputs));
  }
  return new TransformStream({
    transform(chunk, controller) {
      if (!blocks.add(chunk)) {
        throw new TypeError(`sumgrid: batchStream(): a chunk must be a string or a Uint8Array, not ${shown(chunk)}`);
      }
      answer(controller, false);
    },
    flush(controller) {
      answer(controller, true);
    },
  });
}

// The chunks of an input to batchValues(): a ReadableStream's (read with a
// reader, which every browser has, where not all can iterate one), an
// iterable's or async iterable's items, or a whole string or Uint8Array.
async function* chunksOf(input) {
  if (typeof input === "string" || input instanceof Uint8Array) {
    yield input;
  } else if (typeof ReadableStream !== "undefined" && input instanceof ReadableStream) {
    const reader = input.getReader();
    try {
      for (let read = await reader.read(); !read.done; read = await reader.read()) yield read.value;
    } finally {
      reader.releaseLock();
    }
  } else if (input != null && (typeof input[Symbol.asyncIterator] === "function" ||
                               typeof input[Symbol.iterator] === "function")) {
    yield* input;
  } else {
    throw new TypeError("sumgrid: batchValues(): input must be a string, a Uint8Array, a ReadableStream " +
                        `or an iterable of chunks, not ${shown(input)}`);
  }
}

export async function* batchValues(input, mode) {
  const kind = streamMode("batchValues", mode);
  const blocks = new LineBlocks(blockBytes);
  const decoder = new TextDecoder();
  let nextLine = 1;
  // The values of a block's lines, in order: the bridge's JSON Lines, a
  // value for each puzzle line and an error value for each bad one, each
  // parsed as it is asked for.
  function* values(block) {
    const { wasm } = runBlock("batchValues", block, kind, nextLine, 1);
    nextLine += lineFeeds(block);
    const words = wasm.HEAPU32;
    const answers = wasm._sumgrid_answer() >> 2;
    const text = decoder.decode(wasm.HEAPU8.subarray(words[answers], words[answers] + words[answers + 1]));
    for (let at = 0, end = text.indexOf("\n"); end !== -1; at = end + 1, end = text.indexOf("\n", at)) {
      yield JSON.parse(text.slice(at, end));
    }
  }
  for await (const chunk of chunksOf(input)) {
    if (!blocks.add(chunk)) {
      throw new TypeError(`sumgrid: batchValues(): a chunk must be a string or a Uint8Array, not ${shown(chunk)}`);
    }
    for (let block = blocks.next(); block !== null; block = blocks.next()) yield* values(block);
  }
  for (let block = blocks.next(true); block !== null; block = blocks.next(true)) yield* values(block);
}
