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
  // The texts of a call, copied as NUL-terminated UTF-8 one after another
  // into one block of the module's memory. The block is kept for the next
  // call and grown when a call needs more: a call costs no allocation.
  let scratch = 0;
  let scratchSize = 0;
  function copyIn(texts) {
    const sizes = texts.map((text) => wasm.lengthBytesUTF8(text) + 1);
    const size = sizes.reduce((sum, one) => sum + one, 0);
    if (size > scratchSize) {
      wasm._free(scratch);
      scratchSize = 0;
      scratch = wasm._malloc(size);
      if (scratch === 0) throw new RangeError("sumgrid: the text is too large for memory");
      scratchSize = size;
    }
    const pointers = [];
    let at = scratch;
    texts.forEach((text, k) => {
      wasm.stringToUTF8(text, at, sizes[k]);
      pointers.push(at);
      at += sizes[k];
    });
    return pointers;
  }
  function withoutBreak(text) {
    return text.endsWith("\n") ? text.slice(0, -1) : text;
  }
  // Runs a bridge call on the texts and turns its result into a value or a throw.
  function run(call, texts, numbers = []) {
    const status = call(...copyIn(texts.map(String)), ...numbers);
    const output = withoutBreak(wasm.UTF8ToString(wasm._sumgrid_output()));
    if (status !== 0) {
      throw new SumgridError(withoutBreak(wasm.UTF8ToString(wasm._sumgrid_errors())), status,
                             output);
    }
    return output;
  }
  // What the program does for a run without --seed: a seed from the system.
  function newSeed() {
    return crypto.getRandomValues(new BigUint64Array(1))[0];
  }
  function oneLine(line) {
    line = String(line);
    if (/[\r\n]/.test(line)) throw new TypeError("sumgrid: one puzzle line, without a line break");
    return line;
  }
  return {
    solve: (line) => run(wasm._sumgrid_batch, [oneLine(line)], [0]),
    count: (line) => run(wasm._sumgrid_batch, [oneLine(line)], [1]),
    all: (line, max) => run(wasm._sumgrid_list, [line, max === undefined ? "" : max]),
    grade: (line) => run(wasm._sumgrid_grade, [line]),
    explain: (line) => run(wasm._sumgrid_explain, [line]),
    hint: (line) => run(wasm._sumgrid_hint, [line]),
    generate: (n, seed, difficulty) =>
      run(wasm._sumgrid_generate, [n, seed ?? newSeed(), difficulty ?? ""]),
    fieldError: (ordinal, text) =>
      wasm.UTF8ToString(wasm._sumgrid_field_error(ordinal, copyIn([String(text)])[0])),
  };
}
