// The time spent on a puzzle: it runs while the puzzle is played, the page
// is shown and the grid is not finished. It starts from the game's
// `elapsed` and adds up here; the page writes it back into the game (the
// move `timed`) whenever it keeps the game.
export function createClock(show) {
  let spent = 0;     // milliseconds up to `since`
  let since = null;  // when it started running, or null when stopped
  let ticker = null;
  const now = () => performance.now();
  const elapsed = () => spent + (since === null ? 0 : now() - since);
  function stop() {
    spent = elapsed();
    since = null;
    clearInterval(ticker);
    ticker = null;
    show(spent);
  }
  return {
    // Counts on from `ms`, stopped.
    use(ms) {
      stop();
      spent = ms;
      show(spent);
    },
    run(running) {
      if (running === (since !== null)) return;
      if (!running) { stop(); return; }
      since = now();
      ticker = setInterval(() => show(elapsed()), 1000);
    },
    elapsed,
  };
}

// 192000 ms as "3:12"; an hour and more as "1:02:03".
export function clockText(ms) {
  const s = Math.floor(ms / 1000);
  const two = (n) => String(n).padStart(2, "0");
  const h = Math.floor(s / 3600);
  const m = Math.floor(s / 60) % 60;
  return h > 0 ? `${h}:${two(m)}:${two(s % 60)}` : `${m}:${two(s % 60)}`;
}
