// The functions the page and the module offer, over the compiled bridge
// (bridge.cpp). Each returns what the program prints for the same input and
// options, without the final line break; when the program would fail (exit
// status 1 or 2) it throws a SumgridError whose message is the program's
// message on standard error, without its line break. value() and read()
// answer with the program's JSON, parsed: values to read, not sentences.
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
    // For value() and read(): the JSON the program wrote, parsed as the call
    // parses its answer (the {"error": ...} object, or the lines up to and
    // including the one that failed); undefined when it wrote none (status 2).
    this.value = undefined;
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
  // Turns a mode call's exit status into the program's output, read by
  // `parse` when there is one (its JSON), or a throw.
  function answer(status, parse) {
    const words = wasm.HEAPU32;
    const output = copyOut(words[answerWords], words[answerWords + 1]);
    if (status !== 0) {
      const error = new SumgridError(copyOut(words[answerWords + 2], words[answerWords + 3]),
                                     status, output);
      if (parse && output !== "") error.value = parse(output);
      throw error;
    }
    return parse ? parse(output) : output;
  }
  // JSON Lines, one value a line; none for no output.
  const parseLines = (text) => (text === "" ? [] : text.split("\n").map((line) => JSON.parse(line)));
  // Runs a bridge call on the texts and turns its result into a value or a throw.
  function run(call, texts, parse) {
    return answer(call(...copyIn(texts.map((text) => (text === null ? null : String(text))))),
                  parse);
  }
  // What the program does for a run without --seed: a seed from the system.
  function newSeed() {
    return crypto.getRandomValues(new BigUint64Array(1))[0];
  }
  // The bridge's table of modes (sumgrid_modes), from which the functions
  // below are made: one for each mode, by what it takes.
  // The NUL-terminated text the bridge keeps at `at`.
  const textAt = (at) => copyOut(at, wasm.HEAPU8.indexOf(0, at) - at);
  const table = JSON.parse(textAt(wasm._sumgrid_modes() >>> 0));
  const modeNumber = new Map(table.modes.map((row, k) => [row.name, k]));
  const answerNumber = new Map(table.answers.map((name, k) => [name, k]));
  const batchMode = modeNumber.get("batch");
  // Text already at `scratch`, `size` bytes of it, as a batch; as text, or
  // as JSON Lines read by `parse`.
  const batchAt = (size, kind, parse) =>
    answer(wasm._sumgrid_run(batchMode, scratch, size, kind, 1, 0, 0, 0, parse ? 1 : 0), parse);
  // A mode on `text` with the options as texts (null: left out).
  const runMode = (mode, parse, text, first, second, third) =>
    run((at, ...options) => wasm._sumgrid_run(mode, at, wasm.HEAPU8.indexOf(0, at) - at, 0, 1,
                                              ...options, parse ? 1 : 0),
        [text, first, second, third], parse);
  // Each mode's function by what it takes: its text, or with `parse` its
  // JSON, parsed.
  const byTakes = {
    nothing: (mode, parse) => (line) => runMode(mode, parse, line, null, null, null),
    // `first`: the completions to pass over before listing (the listed keep
    // their own numbers).
    limit: (mode, parse) => (line, max, first) =>
      runMode(mode, parse, line, max ?? null, first ?? null, null),
    answer: (mode, parse) => (text, kind) => {
      const size = copyInOne(text);  // first: it may move `scratch`
      return batchAt(size, answerNumber.get(kind), parse);
    },
    generation: (mode, parse) => (n, seed, difficulty) =>
      runMode(mode, parse, "", n, seed ?? newSeed(), difficulty ?? null),
  };
  const modes = (parseOf) => Object.fromEntries(
    table.modes.map((row, k) => [row.name, byTakes[row.takes](k, parseOf(row.name))]));
  const api = modes(() => undefined);
  // The modes that answer in JSON Lines, a completion, a line or a puzzle
  // each; the others write one document.
  const valued = modes((name) => (["all", "batch", "generate"].includes(name) ? parseLines : JSON.parse));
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
    // Mode `name`'s answer as a value, with the same arguments as its text
    // function: the program's JSON document, or for the modes that answer
    // in JSON Lines an array of their values.
    value: (name, first, second, third) => valued[name](first, second, third),
    // The puzzle in `text` as a single-puzzle mode reads it: {targets,
    // cells}, ten and sixteen integers (0 an open cell).
    read: (text) => run(wasm._sumgrid_read, [text], JSON.parse),
    // Fill notes' values: 16 masks row by row (bit v: value v), or null (a
    // line cannot be met).
    candidates: (line) => JSON.parse(run(wasm._sumgrid_candidates, [line])),
    fieldError: (ordinal, text) => {
      copyInOne(String(text));
      return textAt(wasm._sumgrid_field_error(ordinal, scratch) >>> 0);
    },
    // What is wrong with `text` as a whole number of at least `least` (1: a
    // number of puzzles to make; 0: a seed), in the words --generate and
    // --seed use, without the option's name; "" when nothing is.
    numberError: (text, least) => {
      copyInOne(String(text));
      return textAt(wasm._sumgrid_number_error(scratch, least) >>> 0);
    },
  };
}
