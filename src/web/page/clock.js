// The time spent on a puzzle: it runs while the puzzle is played, the page
// is shown and the grid is not finished, and adds up in the game's
// `elapsed`, so that it is kept with the rest of the progress.
export function createClock(show) {
  let game = null;
  let since = null;  // when it started running, or null when stopped
  let ticker = null;
  const now = () => performance.now();
  const elapsed = () => (game ? game.elapsed + (since === null ? 0 : now() - since) : 0);
  function stop() {
    if (since !== null) game.elapsed += now() - since;
    since = null;
    clearInterval(ticker);
    ticker = null;
    show(elapsed());
  }
  return {
    // Follows `next` from now on, stopped.
    use(next) {
      stop();
      game = next;
      show(elapsed());
    },
    run(running) {
      if (running === (since !== null)) return;
      if (!running) { stop(); return; }
      since = now();
      ticker = setInterval(() => show(elapsed()), 1000);
    },
    // Writes the time so far into the game.
    settle() {
      if (since === null) return;
      const t = now();
      game.elapsed += t - since;
      since = t;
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
