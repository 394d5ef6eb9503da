// The engine in its Web Worker, spoken to in UCI only: one line a message
// each way. One search at a time: a new one first stops the old and waits
// for its bestmove, so that no line of an old search is taken for the new.
import { parseOption, parseInfo, parseBestmove } from './uci.js';

export class Engine {
  // onLine(direction, line) sees every line, for the page's engine log.
  constructor(url, onLine) {
    this.onLine = onLine || (() => {});
    this.options = new Map();
    this.name = '';
    this.waiters = [];
    this.search = null;
    this.chain = Promise.resolve();
    this.sent = new Map();
    this.failed = null;
    this.worker = new Worker(url);
    this.worker.onmessage = (event) => this.hear(String(event.data));
    this.worker.onerror = (event) => this.fail(event.message || 'the engine could not be started');
  }

  post(line) {
    this.onLine('>', line);
    this.worker.postMessage(line);
  }

  fail(message) {
    this.failed = message;
    for (const waiter of this.waiters.splice(0)) waiter.reject(new Error(message));
    if (this.search) this.search.reject(new Error(message));
    this.search = null;
  }

  hear(line) {
    this.onLine('<', line);
    if (line.startsWith('info ')) {
      if (this.search && !this.search.stopping && this.search.onInfo) this.search.onInfo(parseInfo(line));
      return;
    }
    if (line.startsWith('option name ')) {
      const option = parseOption(line);
      if (option) this.options.set(option.name, option);
    } else if (line.startsWith('id name ')) {
      this.name = line.slice('id name '.length);
    } else if (line.startsWith('bestmove')) {
      const search = this.search;
      this.search = null;
      if (search) {
        if (search.stopping) search.stopMs = performance.now() - search.stopping;
        search.resolve({ ...parseBestmove(line), stopMs: search.stopMs });
      }
      return;
    }
    const index = this.waiters.findIndex((waiter) => waiter.line === line);
    if (index >= 0) this.waiters.splice(index, 1)[0].resolve();
  }

  waitFor(line) {
    if (this.failed) return Promise.reject(new Error(this.failed));
    return new Promise((resolve, reject) => this.waiters.push({ line, resolve, reject }));
  }

  // Runs the steps one after another, so that options and searches never
  // interleave, whatever order the page asks for them in.
  queue(step) {
    const result = this.chain.then(step);
    this.chain = result.catch(() => {});
    return result;
  }

  start() {
    return this.queue(async () => {
      const uciok = this.waitFor('uciok');
      this.post('uci');
      await uciok;
      await this.readyNow();
    });
  }

  async readyNow() {
    const readyok = this.waitFor('readyok');
    this.post('isready');
    await readyok;
  }

  has(name) {
    return this.options.has(name);
  }

  // Sends only what changed since it was last sent, once no search runs.
  setOptions(values) {
    return this.queue(async () => {
      await this.halt();
      for (const [name, value] of Object.entries(values)) {
        if (!this.has(name) || this.sent.get(name) === String(value)) continue;
        this.post(`setoption name ${name} value ${value}`);
        this.sent.set(name, String(value));
      }
    });
  }

  newGame() {
    return this.queue(async () => {
      await this.halt();
      this.post('ucinewgame');
      await this.readyNow();
    });
  }

  // position: "startpos moves ..." or "fen ... moves ..."; go: "movetime 1000", "infinite", ...
  // Resolves with the bestmove, or with {move: null, cancelled: true}
  // when another search or a stop came first.
  go(position, go, onInfo) {
    let found;
    // The queue waits for the search to be posted, not for it to end, so
    // that what comes next (a stop, options, another search) can run.
    const posted = this.queue(async () => {
      await this.halt();
      found = new Promise((resolve, reject) => {
        this.search = { resolve, reject, onInfo, stopping: 0 };
      });
      this.post(`position ${position}`);
      this.post(`go ${go}`);
    });
    return posted.then(() => found);
  }

  // Stops the running search (if any), without waiting in the queue:
  // resolves when its bestmove has come, with the time it took.
  halt() {
    const search = this.search;
    if (!search) return Promise.resolve(null);
    if (!search.stopping) {
      search.stopping = performance.now();
      this.post('stop');
    }
    return new Promise((resolve, reject) => {
      const { resolve: done, reject: failed } = search;
      search.resolve = (result) => {
        done({ ...result, cancelled: true });
        resolve(result);
      };
      search.reject = (error) => {
        failed(error);
        reject(error);
      };
    });
  }

  get searching() {
    return this.search !== null;
  }

  terminate() {
    this.worker.terminate();
  }
}
