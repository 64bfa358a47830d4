// The check for people who set puzzles: while the puzzle is edited, each
// keystroke that leaves ten targets typed gets the program's answer at once,
// in the "Puzzle check" region: no completion, how many, or the one
// completion's grade; the givens the puzzle could do without are marked
// "spare" on the grid; with several completions, Suggest a given offers the
// given the program names. Every fact comes from the program (count, grade,
// spare, suggest), worked out in workings.js; this module only shows it,
// and asks for the suggestion.
import { fields } from "./fields.js";
import { puzzleLine } from "./game.js";

const region = document.getElementById("puzzle-check");
const holder = document.getElementById("setter");
const suggestButton = document.getElementById("suggest");
const spareNote = document.getElementById("spare-note");

// Draws `answer` (puzzleCheck's, or null) into the check, the spare marks
// and Suggest a given; `playing` tells whether the puzzle is played.
export function showCheck(answer, playing) {
  const text = answer?.text ?? "";
  if (region.textContent !== text) region.textContent = text;
  holder.classList.toggle("quiet", text === "");
  // In play the check has nothing to say, and its empty line would only
  // push the actions down.
  holder.classList.toggle("playing", playing);
  suggestButton.hidden = !answer?.several;
  const spare = answer?.spare ?? [];
  // Spare givens are spare one at a time: taking one away can make another
  // needed, so the marks are for one removal, and are found again after it.
  spareNote.textContent = spare.length < 2 ? ""
    : "Each spare given can go alone, not all at once: after one goes, the marks change.";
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

// The program's suggestion for the puzzle: {given: {row, column, value},
// text}, or {given: null, completions, text} when it has nothing to suggest;
// the text is the program's sentence for either.
export const suggestion = (api, game) => api.value("suggest", puzzleLine(game));
