// The functions the page and the module offer, over the compiled bridge
// (bridge.cpp). Each returns what the program prints for the same input and
// options, without the final line break; when the program would fail (exit
// status 1 or 2) it throws a SumgridError whose message is the program's
// message on standard error, without its line break.
//
// This file is shared: the page's classic script and the module both start
// with it, so it declares only these two names.

class SumgridError extends Error {
  constructor(message, status, output) {
    super(message);
    this.name = "SumgridError";
    // The program's exit status: 1 bad input, 2 a bad argument, 3 no puzzle
    // of the difficulty asked for.
    this.status = status;
    this.output = output;  // what the program printed before it failed (a batch prints "error")
  }
}

function sumgridApi(wasm) {
  // The texts of a call go as NUL-terminated UTF-8, one after another, into
  // one block of the module's memory, kept for the next call and grown when
  // a call needs more. A solve takes about a microsecond, so the crossing is
  // kept lean: no allocation in the module, and the answer's bytes read in
  // place, found through the bridge's SumgridAnswer.
  const encoder = new TextEncoder();
  // ignoreBOM: the program's bytes pass as they are, a leading byte-order
  // mark included (and Node decodes faster so).
  const decoder = new TextDecoder("utf-8", { ignoreBOM: true });
  // A puzzle line is some sixty ASCII characters. Browsers' TextEncoder and
  // TextDecoder cost more per call than copying that many characters in a
  // loop (in Chromium about 0.25 µs against 0.1); Node's cost less. So in a
  // browser ASCII text is copied by the loops below, and anything else, or
  // anything in Node, goes through the encoder and decoder.
  const copyLoops = !(typeof process === "object" && process?.versions?.node !== undefined);
  const fromCharCode = String.fromCharCode;
  // Writes `text` at the start of `view` if it is all ASCII and fits;
  // returns its size, or -1 without a guarantee of what was written.
  function asciiIn(text, view) {
    const size = text.length;
    if (size >= view.length) return -1;
    for (let k = 0; k < size; ++k) {
      const c = text.charCodeAt(k);
      if (c > 0x7f) return -1;
      view[k] = c;
    }
    return size;
  }
  // The bytes from `at` to `end` of `heap` as a string if they are all
  // ASCII, else null.
  function asciiOut(heap, at, end) {
    let text = "";
    let bits = 0;
    for (; end - at >= 8; at += 8) {
      const a = heap[at], b = heap[at + 1], c = heap[at + 2], d = heap[at + 3];
      const e = heap[at + 4], f = heap[at + 5], g = heap[at + 6], h = heap[at + 7];
      bits |= a | b | c | d | e | f | g | h;
      text += fromCharCode(a, b, c, d, e, f, g, h);
    }
    for (; at < end; ++at) {
      bits |= heap[at];
      text += fromCharCode(heap[at]);
    }
    return bits > 0x7f ? null : text;
  }
  let scratch = 0;
  let scratchView = new Uint8Array(0);
  // The last call's answer: its output pointer and size, then its errors'.
  const answerWords = wasm._sumgrid_answer() >> 2;
  // Makes the block hold at least `size` bytes; what it held is lost. When
  // the memory has grown, the view is of the old buffer, detached and empty,
  // and the block is made again.
  function reserve(size) {
    if (size <= scratchView.length) return;
    wasm._free(scratch);
    scratchView = new Uint8Array(0);
    scratch = wasm._malloc(size) >>> 0;
    if (scratch === 0) throw new RangeError("sumgrid: the text is too large for memory");
    scratchView = wasm.HEAPU8.subarray(scratch, scratch + size);
  }
  // encodeInto writes at most three bytes for each UTF-16 code unit.
  const mostBytes = (text) => 3 * text.length + 1;
  // A null text is passed as a null pointer: an option left out.
  function copyIn(texts) {
    reserve(texts.reduce((size, text) => size + mostBytes(text ?? ""), 0));
    const pointers = [];
    let at = 0;
    for (const text of texts) {
      if (text === null) {
        pointers.push(0);
        continue;
      }
      pointers.push(scratch + at);
      at += encoder.encodeInto(text, scratchView.subarray(at)).written;
      scratchView[at++] = 0;
    }
    return pointers;
  }
  // One text, the hot path: no arrays. Returns its size in bytes; it is at
  // `scratch`.
  function copyInOne(text) {
    reserve(mostBytes(text));
    let size = copyLoops ? asciiIn(text, scratchView) : -1;
    if (size < 0) size = encoder.encodeInto(text, scratchView).written;
    scratchView[size] = 0;
    return size;
  }
  // The program's text of `size` bytes at `pointer`, without its final line break.
  function copyOut(pointer, size) {
    const heap = wasm.HEAPU8;
    let end = pointer + size;
    if (end > pointer && heap[end - 1] === 10) --end;
    const text = copyLoops && end - pointer <= 256 ? asciiOut(heap, pointer, end) : null;
    return text ?? decoder.decode(heap.subarray(pointer, end));
  }
  // Turns a mode call's exit status into the program's output or a throw.
  function answer(status) {
    const words = wasm.HEAPU32;
    const output = copyOut(words[answerWords], words[answerWords + 1]);
    if (status !== 0) {
      throw new SumgridError(copyOut(words[answerWords + 2], words[answerWords + 3]), status,
                             output);
    }
    return output;
  }
  // Runs a bridge call on the texts and turns its result into a value or a throw.
  function run(call, texts) {
    return answer(call(...copyIn(texts.map((text) => (text === null ? null : String(text))))));
  }
  // What the program does for a run without --seed: a seed from the system.
  function newSeed() {
    return crypto.getRandomValues(new BigUint64Array(1))[0];
  }
  // The bridge's table of modes (sumgrid_modes), from which the functions
  // below are made: one for each mode, by what it takes.
  const tableAt = wasm._sumgrid_modes() >>> 0;
  const table = JSON.parse(copyOut(tableAt, wasm.HEAPU8.indexOf(0, tableAt) - tableAt));
  const modeNumber = new Map(table.modes.map((row, k) => [row.name, k]));
  const answerNumber = new Map(table.answers.map((name, k) => [name, k]));
  const batchMode = modeNumber.get("batch");
  // Text already at `scratch`, `size` bytes of it, as a batch.
  const batchAt = (size, kind) =>
    answer(wasm._sumgrid_run(batchMode, scratch, size, kind, 1, 0, 0, 0));
  // A mode on `text` with the options as texts (null: left out).
  const runMode = (mode, text, first, second, third) =>
    run((at, ...options) => wasm._sumgrid_run(mode, at, wasm.HEAPU8.indexOf(0, at) - at, 0, 1,
                                              ...options),
        [text, first, second, third]);
  const byTakes = {
    nothing: (mode) => (line) => runMode(mode, line, null, null, null),
    limit: (mode) => (line, max) => runMode(mode, line, max ?? null, null, null),
    answer: () => (text, kind) => {
      const size = copyInOne(text);  // first: it may move `scratch`
      return batchAt(size, answerNumber.get(kind));
    },
    generation: (mode) => (n, seed, difficulty) =>
      runMode(mode, "", n, seed ?? newSeed(), difficulty ?? null),
  };
  const api = Object.fromEntries(table.modes.map((row, k) => [row.name, byTakes[row.takes](k)]));
  // A batch of one line: what solve() and count() run.
  function batch(line, kind) {
    line = String(line);
    if (line.includes("\n") || line.includes("\r")) {
      throw new TypeError("sumgrid: one puzzle line, without a line break");
    }
    return batchAt(copyInOne(line), kind);
  }
  const solveAnswer = answerNumber.get("solve");
  const countAnswer = answerNumber.get("count");
  return {
    ...api,
    // The batch answers' names, as batch() takes them, and the batch's
    // number in the table, for calls on blocks of a file (stream.mjs).
    answers: table.answers,
    batchMode,
    // solve() and count() answer one line as a batch does: the line with its
    // first completion filled in, or its count.
    solve: (line) => batch(line, solveAnswer),
    count: (line) => batch(line, countAnswer),
    // The explanation and the hint as data: JSON the bridge writes.
    steps: (line) => JSON.parse(run(wasm._sumgrid_steps, [line])),
    hintSteps: (line) => JSON.parse(run(wasm._sumgrid_hint_steps, [line])),
    // Fill notes' values: 16 masks row by row (bit v: value v), or null (a
    // line cannot be met).
    candidates: (line) => JSON.parse(run(wasm._sumgrid_candidates, [line])),
    fieldError: (ordinal, text) => {
      copyInOne(String(text));
      const message = wasm._sumgrid_field_error(ordinal, scratch) >>> 0;
      return copyOut(message, wasm.HEAPU8.indexOf(0, message) - message);
    },
  };
}
