// Writes the board's layout and names, as the compiled bridge gives them
// (sumgrid_board() in bridge.cpp), to a JSON file that the page's script is
// bundled with (page/fields.js), so that the page keeps no copy of the grid's
// geometry of its own.
//
//   node board-data.mjs SUMGRID_WASM_MJS OUTPUT_JSON
import { writeFileSync } from "node:fs";
import { pathToFileURL } from "node:url";
import { resolve } from "node:path";

const [wasmModule, output] = process.argv.slice(2);
if (!wasmModule || !output) {
  console.error("usage: node board-data.mjs SUMGRID_WASM_MJS OUTPUT_JSON");
  process.exit(2);
}
const { default: createSumgridWasm } = await import(pathToFileURL(resolve(wasmModule)).href);
const wasm = await createSumgridWasm();
const at = wasm._sumgrid_board() >>> 0;
const end = wasm.HEAPU8.indexOf(0, at);
const text = new TextDecoder().decode(wasm.HEAPU8.subarray(at, end));
// Parsed first, so that the file is written only when it is JSON.
writeFileSync(output, `${JSON.stringify(JSON.parse(text))}\n`);
