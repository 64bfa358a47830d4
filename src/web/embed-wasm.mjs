// Writes the page's script: the runtime Emscripten linked (with api.js after
// it), then its WebAssembly, deflated and in base64, and a
// createSumgridWasm() that inflates it with the browser's
// DecompressionStream and starts the runtime on it. Base64 of the deflated
// bytes is well under half the size of SINGLE_FILE's base64 of the bytes
// themselves, and the script still holds everything: the page works opened
// straight from its file, where it may fetch nothing.
//
// node embed-wasm.mjs RUNTIME.js RUNTIME.wasm OUT.js
import { readFileSync, writeFileSync } from "node:fs";
import { deflateRawSync } from "node:zlib";

const [runtime, wasm, out] = process.argv.slice(2);
const deflated = deflateRawSync(readFileSync(wasm), { level: 9 }).toString("base64");
// The runtime and api.js are written inside sumgridEngine(), which gives
// their factory and sumgridApi: the page starts its worker from that
// function's own source text (page/worker.js), so the script holds the
// engine once. The WebAssembly, inflated once, is a promise of its bytes
// (sumgridWasmBytes), which the page hands its worker; createSumgridWasm()
// starts the runtime on them, so that it neither decodes nor fetches one of
// its own.
const start = `
var { createSumgridWasm, sumgridApi, SumgridError } = sumgridEngine();
var sumgridWasmBytes = null;
createSumgridWasm = ((create, deflated) => () => {
  const bytes = Uint8Array.from(atob(deflated), (c) => c.charCodeAt(0));
  const inflated = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate-raw"));
  sumgridWasmBytes ??= new Response(inflated).arrayBuffer();
  return sumgridWasmBytes.then((wasmBinary) => create({ wasmBinary }));
})(createSumgridWasm, "${deflated}");
`;
const engine = `function sumgridEngine() {
${readFileSync(runtime, "utf8")}
return { createSumgridWasm, sumgridApi, SumgridError };
}
`;
writeFileSync(out, engine + start);
