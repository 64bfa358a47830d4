// The check for people who set puzzles: while the puzzle is edited, each
// keystroke that leaves ten targets typed gets the program's answer at once,
// in the "Puzzle check" region: no completion, how many, or the one
// completion's grade; the givens the puzzle could do without are marked
// "spare" on the grid; with several completions, Suggest a given offers the
// given the program names. Every fact comes from the program (count, grade,
// spare, suggest); this module only asks and shows.
import { cellField, fields, targetCount } from "./fields.js";
import { puzzleLine } from "./game.js";

const region = document.getElementById("puzzle-check");
const holder = document.getElementById("setter");
const suggestButton = document.getElementById("suggest");

// A count as the program gives it (digits, perhaps past 2^53), with a comma
// between each group of three digits.
export const grouped = (digits) => digits.replace(/\B(?=(\d{3})+$)/g, ",");
const plural = (n, one, many) => `${n} ${n === 1 ? one : many}`;

// "row R, column C" as the program names a cell, to its field number.
const cellOf = (words) => {
  const m = /^row (\d), column (\d)/.exec(words);
  return m ? cellField(Number(m[1]) - 1, Number(m[2]) - 1) : -1;
};

// The answer for the puzzle line last asked about, so that a render that
// changes nothing in the puzzle asks nothing again.
let last = { line: null, text: "", spare: [], several: false };

function ask(api, line) {
  if (last.line === line) return last;
  const answer = { line, text: "", spare: [], several: false };
  try {
    const n = api.count(line);
    if (n === "0") {
      answer.text = "no completion";
    } else if (n === "1") {
      answer.text = `one completion, grade ${api.grade(line)}`;
      answer.spare = api.spare(line).split("\n").filter((w) => w !== "").map(cellOf);
    } else {
      answer.text = `${grouped(n)} completions`;
      answer.several = true;
    }
  } catch (error) {
    answer.text = error.message.replace(/^sumgrid: (line 1: )?/, "");
  }
  last = answer;
  return answer;
}

// What the check says of the puzzle as typed while it is edited; nothing
// while playing or before anything is typed. `bad(i)` tells whether field
// i cannot be read.
function judge(api, game, bad) {
  if (game.playing || game.texts.every((t) => t.trim() === "")) return null;
  const missing = game.texts.slice(0, targetCount).filter((t) => t.trim() === "").length;
  if (missing > 0) return { text: `${plural(missing, "target", "targets")} to type`, spare: [] };
  const wrong = fields.filter((f, i) => bad(i)).length;
  if (wrong > 0) return { text: `${plural(wrong, "field", "fields")} to correct`, spare: [] };
  return ask(api, puzzleLine(game));
}

// Brings the check, the spare marks and Suggest a given in line with the
// game. Runs within the render that follows each keystroke: the counts it
// asks for take well under a frame even on the open grid.
export function showCheck(api, game, bad) {
  const answer = api ? judge(api, game, bad) : null;
  const text = answer?.text ?? "";
  if (region.textContent !== text) region.textContent = text;
  holder.classList.toggle("quiet", text === "");
  // In play the check has nothing to say, and its empty line would only
  // push the actions down.
  holder.classList.toggle("playing", game.playing);
  suggestButton.hidden = !answer?.several;
  const spare = answer?.spare ?? [];
  fields.forEach((f, i) => {
    if (!f.cell) return;
    const marked = spare.includes(i);
    f.slot.classList.toggle("spare", marked);
    // The mark's word is the field's description, beside what else
    // describes it (a bad field's message is never spare).
    const ids = (f.input.getAttribute("aria-describedby") ?? "").split(" ")
      .filter((id) => id !== "" && id !== f.spareMark.id);
    if (marked) ids.push(f.spareMark.id);
    if (ids.length > 0) f.input.setAttribute("aria-describedby", ids.join(" "));
    else f.input.removeAttribute("aria-describedby");
  });
}

// The given Suggest a given would add, as the program names it: the field
// and its value, or the program's words when it has nothing to suggest.
export function suggestion(api, game) {
  const words = api.suggest(puzzleLine(game));
  const m = /^(row \d, column \d) is ([1-9])$/.exec(words);
  return m ? { field: cellOf(m[1]), value: m[2], cell: m[1] } : { words };
}
