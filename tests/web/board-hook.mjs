// Loads the page's modules under Node as esbuild bundles them for the page:
// the bare import "sumgrid-board" is the board's layout that the build wrote
// (the file named by SUMGRID_BOARD). Used with `node --import`; it registers
// itself as a module hook on the main thread.
import { readFileSync } from "node:fs";
import { register } from "node:module";
import { pathToFileURL } from "node:url";
import { isMainThread } from "node:worker_threads";

if (isMainThread) register(import.meta.url);

export async function resolve(specifier, context, next) {
  if (specifier !== "sumgrid-board") return next(specifier, context);
  if (!process.env.SUMGRID_BOARD) throw new Error("SUMGRID_BOARD names no board layout file");
  return { url: `${pathToFileURL(process.env.SUMGRID_BOARD).href}?board`, shortCircuit: true };
}

export async function load(url, context, next) {
  if (!url.endsWith("?board")) return next(url, context);
  const json = readFileSync(new URL(url), "utf8");
  return { format: "module", source: `export default ${json};`, shortCircuit: true };
}
