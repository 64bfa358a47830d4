// Text in chunks (strings or UTF-8 bytes, split anywhere) cut into blocks of
// whole lines, for the batch streams: add() a chunk, then take blocks with
// next() until it gives null. A block is at most `blockBytes` long, cut
// after its last line feed (longer only for a line longer than that, which
// is a block of its own); what follows waits for the next chunk. Held at
// any time: the last chunk and the line that straddles its start, so
// memory grows only with the chunks' and the longest line's sizes.
//
// The streams' blocks are a quarter of a MiB: each is answered by one call
// into a WebAssembly instance, which keeps the memory its largest block and
// that block's answer took, and the smaller blocks were no slower than
// blocks of a MiB (bench/results/web_stream.txt).
const lineFeed = 10;

export class LineBlocks {
  constructor(blockBytes) {
    this.blockBytes = blockBytes;
    this.bytes = new Uint8Array(2 * blockBytes);
    this.start = 0;  // the first byte not handed on yet
    this.size = 0;
    this.encoder = new TextEncoder();
    // A string chunk that ends inside a surrogate pair keeps its high half
    // for the next, so that the pair is encoded whole.
    this.highSurrogate = "";
  }

  // Room for `extra` more bytes after what is held, the bytes handed on
  // dropped.
  reserve(extra) {
    if (this.start > 0) {
      this.bytes.copyWithin(0, this.start, this.size);
      this.size -= this.start;
      this.start = 0;
    }
    if (this.size + extra <= this.bytes.length) return;
    const bytes = new Uint8Array(2 * (this.size + extra));
    bytes.set(this.bytes.subarray(0, this.size));
    this.bytes = bytes;
  }

  // Takes a chunk. False for a chunk that is neither a string nor a
  // Uint8Array (and nothing taken), else true.
  add(chunk) {
    if (typeof chunk === "string") {
      let text = this.highSurrogate + chunk;
      this.highSurrogate = "";
      const last = text.charCodeAt(text.length - 1);
      if (last >= 0xd800 && last <= 0xdbff) {
        this.highSurrogate = text.slice(-1);
        text = text.slice(0, -1);
      }
      this.reserve(3 * text.length);
      this.size += this.encoder.encodeInto(text, this.bytes.subarray(this.size)).written;
    } else if (chunk instanceof Uint8Array) {
      this.reserve(chunk.length);
      this.bytes.set(chunk, this.size);
      this.size += chunk.length;
    } else {
      return false;
    }
    return true;
  }

  // The next block of whole lines (a copy), or null when the lines held
  // make none yet. With `ending` (the input has ended), the rest too: the
  // last line, when it has no line feed, in the last block.
  next(ending = false) {
    if (ending && this.highSurrogate !== "") {
      this.reserve(3);
      this.size += this.encoder.encodeInto(this.highSurrogate, this.bytes.subarray(this.size)).written;
      this.highSurrogate = "";
    }
    const held = this.size - this.start;
    if (held === 0 || (held < this.blockBytes && !ending)) return null;
    let end = -1;
    if (held >= this.blockBytes) {
      const cut = this.bytes.subarray(this.start, this.start + this.blockBytes).lastIndexOf(lineFeed);
      if (cut !== -1) {
        end = this.start + cut + 1;
      } else {
        // A line longer than a block: a block of its own, once it has ended.
        const after = this.bytes.subarray(this.start + this.blockBytes, this.size).indexOf(lineFeed);
        if (after !== -1) end = this.start + this.blockBytes + after + 1;
      }
    }
    if (end === -1) {
      if (!ending) return null;
      end = this.size;
    }
    const block = this.bytes.slice(this.start, end);
    this.start = end;
    return block;
  }
}

// The arrays end to end, as one.
export function joined(arrays) {
  if (arrays.length === 1) return arrays[0];
  const all = new Uint8Array(arrays.reduce((size, array) => size + array.length, 0));
  let at = 0;
  for (const array of arrays) {
    all.set(array, at);
    at += array.length;
  }
  return all;
}

// The number of line feeds in `bytes`.
export function lineFeeds(bytes) {
  let lines = 0;
  for (let at = bytes.indexOf(lineFeed); at !== -1; at = bytes.indexOf(lineFeed, at + 1)) ++lines;
  return lines;
}

// The options of a batch stream, checked: an object whose onError, if
// given, is a function. Returns them.
export function streamOptions(name, options) {
  if (options === null || typeof options !== "object") {
    throw new TypeError(`sumgrid: ${name}(): options must be an object, not ${options === null ? "null" : typeof options}`);
  }
  if (options.onError !== undefined && typeof options.onError !== "function") {
    throw new TypeError(`sumgrid: ${name}(): onError must be a function, not ${typeof options.onError}`);
  }
  return options;
}
