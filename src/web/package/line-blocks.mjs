// Text in chunks (strings or UTF-8 bytes, split anywhere) cut into blocks of
// whole lines, for the batch streams: a block is handed on once about
// `blockBytes` are held, cut after its last line feed; what follows waits
// for the next chunk. Held at any time: one block and the line that
// straddles its end, so memory grows only with the longest line.
const lineFeed = 10;

export class LineBlocks {
  constructor(blockBytes) {
    this.blockBytes = blockBytes;
    this.bytes = new Uint8Array(2 * blockBytes);
    this.size = 0;
    this.encoder = new TextEncoder();
    // A string chunk that ends inside a surrogate pair keeps its high half
    // for the next, so that the pair is encoded whole.
    this.highSurrogate = "";
  }

  reserve(extra) {
    if (this.size + extra <= this.bytes.length) return;
    const bytes = new Uint8Array(2 * (this.size + extra));
    bytes.set(this.bytes.subarray(0, this.size));
    this.bytes = bytes;
  }

  // Takes a chunk; returns a block of whole lines (a copy) when enough are
  // held, else null. False for a chunk that is neither a string nor a
  // Uint8Array.
  push(chunk) {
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
    if (this.size < this.blockBytes) return null;
    return this.take(this.bytes.subarray(0, this.size).lastIndexOf(lineFeed) + 1);
  }

  // The rest, at the end of the input: the last line when it has no line
  // feed (possibly empty).
  end() {
    if (this.highSurrogate !== "") {
      this.reserve(3);
      this.size += this.encoder.encodeInto(this.highSurrogate, this.bytes.subarray(this.size)).written;
      this.highSurrogate = "";
    }
    return this.take(this.size);
  }

  take(end) {
    if (end === 0) return null;
    const block = this.bytes.slice(0, end);
    this.bytes.copyWithin(0, end, this.size);
    this.size -= end;
    return block;
  }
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
