// sumgrid as a JavaScript module: the program's answers, computed by the same
// C++ compiled to WebAssembly (embedded below the import). See sumgrid.d.ts.
import createSumgridWasm from "./sumgrid-wasm.mjs";

