// What the web tests share: where the built page and the native program
// are, running the native program, the puzzles both are given, and the
// pages of a printed PDF.
import { execFileSync, spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { inflateSync } from "node:zlib";

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run these tests through ctest (the web preset)`);
  return value;
}
export const pageDir = required("SUMGRID_PAGE_DIR");
export const program = required("SUMGRID_PROGRAM");
export const sourceDir = join(dirname(fileURLToPath(import.meta.url)), "..", "..");

// The native program's standard output, standard error and exit status.
export function native(args, input = "") {
  const run = spawnSync(program, args, { input, encoding: "utf8", maxBuffer: 1 << 28 });
  if (run.error) throw run.error;
  return { stdout: run.stdout, stderr: run.stderr, status: run.status };
}
export function nativeOutput(args, input = "") {
  return execFileSync(program, args, { input, encoding: "utf8", maxBuffer: 1 << 28 });
}

// The puzzle lines of a file, without comments and notes.
export function puzzleLines(path) {
  return readFileSync(join(sourceDir, path), "utf8").split("\n")
    .map((line) => line.replace(/#.*/, "").trim().replace(/\s+/g, " "))
    .filter((line) => line !== "");
}

// A puzzle file written over several lines, as one line.
export function puzzleFile(path) {
  return puzzleLines(path).join(" ");
}

export const worked = "16 19 20 20 24 20 18 17 21 19 8 1 6 3 3 0 0 0 4 0 2 0 1 0 0 9";

// A PDF's page count: its page objects, found in its text and in its
// compressed streams (Firefox keeps its objects in those).
export function pdfPages(pdf) {
  const text = pdf.toString("latin1");
  const parts = [text];
  for (const m of text.matchAll(/stream\r?\n/g)) {
    const start = m.index + m[0].length;
    try {
      parts.push(inflateSync(pdf.subarray(start, text.indexOf("endstream", start))).toString("latin1"));
    } catch {
      // Not a deflated stream (an image, say): no objects in it.
    }
  }
  return parts.join("\n").match(/\/Type\s*\/Page(?![a-z])/g)?.length ?? 0;
}
