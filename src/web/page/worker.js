// The page's long calls (All's count and listing, Print's puzzles and their
// answers), run in a Worker so that the page stays live while they are
// worked out, and can be stopped. The worker is made from a Blob whose
// script is the engine's own source text (sumgridEngine, the function
// sumgrid-page.js defines, holding the runtime and api.js) and the two
// functions below, and it is handed the WebAssembly the page already
// inflated: the page's script holds the engine once, and nothing is fetched,
// so that it works opened from its file as over HTTP. Where no worker can be
// made (no Worker, or the browser refuses the Blob's script), the same tasks
// run on the main thread.

// The long calls, on `api` (sumgridApi()): in the worker and, failing one,
// on the page. Self-contained, as its source text is the worker's.
export function pageTasks(api) {
  return {
    // The completions of `line` from number first + 1, at most `size` of
    // them, and how many it has.
    listing: (line, first, size) => {
      const total = api.value("count", line).completions;
      const grids = first >= total ? [] : api.value("all", line, String(size), String(first));
      return { total, grids };
    },
    // Puzzles as Print makes them (generate's values) and each one's first
    // completion, in the same order.
    sheet: (n, seed, difficulty) => {
      const values = api.value("generate", n, seed, difficulty);
      const completions = values.filter((v) => v.cells)
        .map((v) => api.value("solve", [...v.targets, ...v.cells].join(" ")).completion);
      return { values, completions };
    },
  };
}

// The worker's script: starts the engine on the bytes of its first message,
// then answers each {id, task, args} with {id, value} or {id, error}.
// Self-contained, as its source text is the worker's.
function serve(engine, tasks) {
  const { createSumgridWasm: create, sumgridApi } = engine();
  let started = null;
  onmessage = ({ data }) => {
    if (data.bytes) {
      started = create({ wasmBinary: data.bytes }).then((wasm) => tasks(sumgridApi(wasm)));
      started.then(() => postMessage({ ready: true }), (error) => postMessage({ failed: String(error) }));
      return;
    }
    started.then((run) => {
      try {
        postMessage({ id: data.id, value: run[data.task](...data.args) });
      } catch (error) {
        const { message, status, value } = error;
        postMessage({ id: data.id, error: { message, status, value } });
      }
    });
  };
}

// An error as the worker sent it, with the fields messageOf() reads.
function remade({ message, status, value }) {
  return Object.assign(new Error(message), { status, value });
}

// Runs pageTasks(api)'s tasks: run(task, ...args) gives a promise of the
// task's value (rejected as the call threw), stop() ends every call under
// way, each rejected with an AbortError, and the next call starts a fresh
// worker. `bytes` is a promise of the WebAssembly's bytes.
export function taskRunner(api, bytes) {
  const local = pageTasks(api);
  let worker = null;
  let sent = null;  // the worker's bytes posted, before any task
  let url = null;
  let workerless = typeof Worker !== "function" || typeof sumgridEngine !== "function";
  let next = 0;
  const pending = new Map();  // id to {task, args, resolve, reject}
  const onPage = (job) => {
    try { job.resolve(local[job.task](...job.args)); } catch (error) { job.reject(error); }
  };
  // No worker after all: what it was asked is answered on the page.
  function fallBack() {
    workerless = true;
    worker?.terminate();
    worker = null;
    const jobs = [...pending.values()];
    pending.clear();
    jobs.forEach(onPage);
  }
  function start() {
    try {
      url ??= URL.createObjectURL(new Blob(
        [`${sumgridEngine}\n(${serve})(sumgridEngine, ${pageTasks});\n`], { type: "text/javascript" }));
      worker = new Worker(url);
    } catch {
      fallBack();
      return;
    }
    worker.onerror = (event) => { event.preventDefault?.(); fallBack(); };
    worker.onmessage = ({ data }) => {
      if (data.failed !== undefined) { fallBack(); return; }
      const job = pending.get(data.id);
      if (!job) return;
      pending.delete(data.id);
      if (data.error) {
        job.reject(remade(data.error));
        // A throw that is not the program's (an abort) may leave the
        // WebAssembly unusable: the next call gets a fresh worker.
        if (data.error.status === undefined) stop();
      } else {
        job.resolve(data.value);
      }
    };
    const made = worker;
    sent = bytes.then((buffer) => made.postMessage({ bytes: buffer }));
  }
  function stop() {
    worker?.terminate();
    worker = null;
    const jobs = [...pending.values()];
    pending.clear();
    for (const job of jobs) job.reject(new DOMException("stopped", "AbortError"));
  }
  function run(task, ...args) {
    return new Promise((resolve, reject) => {
      const job = { task, args, resolve, reject };
      if (!workerless && !worker) start();
      if (workerless) { setTimeout(() => onPage(job)); return; }
      const id = ++next;
      pending.set(id, job);
      const made = worker;
      sent.then(() => { if (pending.has(id)) made.postMessage({ id, task, args }); });
    });
  }
  // where(): "worker", or "page" once no worker could be made.
  return { run, stop, where: () => (workerless ? "page" : "worker") };
}
