// The one-thread WebAssembly build through the interface a page uses
// (docs/browser.md): its ostrel.js runs as a Web Worker's script would, in
// a context with self, postMessage and importScripts and no node, and the
// test posts UCI lines and reads the lines posted back.
//
//   OSTREL_WASM_DIR=build/wasm-single [OSTREL_NATIVE=build/release/ostrel] node --test tests/browser/
//
// With OSTREL_NATIVE the same search is also run on the native engine,
// whose lines must be the worker's, nodes included.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const {spawnSync} = require('child_process');

const dir = process.env.OSTREL_WASM_DIR || path.join(__dirname, '../../build/wasm-single');

// The workers' MessageChannels, closed when the tests end: an open port
// keeps node running.
const channels = [];
class ClosedAtTheEnd extends MessageChannel {
    constructor() {
        super();
        channels.push(this);
    }
}
test.after(() => channels.forEach((channel) => channel.port1.close()));

// A worker: lines posted to it with post(), the lines it posts collected.
// The engine may run on inside post() (it runs until it next waits), so
// until() looks first at the lines already posted after the last it found.
function startWorker() {
    const posted = [];
    let looked = 0;
    let listener = null;
    const context = {
        Module: {wasmBinary: fs.readFileSync(path.join(dir, 'ostrel.wasm'))},
        postMessage: (line) => {
            posted.push(line);
            if (listener) listener();
        },
        importScripts: () => {},
        location: {href: 'http://127.0.0.1/ostrel.js'},
        console, performance, crypto: require('crypto').webcrypto, setTimeout, clearTimeout, TextDecoder, WebAssembly, MessageChannel: ClosedAtTheEnd,
    };
    context.self = context;
    vm.createContext(context);
    vm.runInContext(fs.readFileSync(path.join(dir, 'ostrel.js'), 'utf8'), context);
    const find = (check) => {
        for (; looked < posted.length; looked++)
            if (check(posted[looked])) return posted[looked++];
        return null;
    };
    return {
        posted,
        post: (line) => context.self.onmessage({data: line}),
        // The next line that passes the check, or a failure after timeout_ms.
        until: (check, timeout_ms = 20000) => new Promise((resolve, reject) => {
            const found = find(check);
            if (found !== null) {
                resolve(found);
                return;
            }
            const timer = setTimeout(() => {
                listener = null;
                reject(new Error('no such line; got ' + JSON.stringify(posted.slice(-5))));
            }, timeout_ms);
            listener = () => {
                const line = find(check);
                if (line === null) return;
                clearTimeout(timer);
                listener = null;
                resolve(line);
            };
        }),
    };
}

test('lines posted before the engine has loaded are kept, in order, and answered', async () => {
    const worker = startWorker();
    worker.post('uci');
    worker.post('isready');
    await worker.until((line) => line === 'readyok');
    assert.match(worker.posted[0], /^Ostrel Ver\. /);
    assert.ok(worker.posted.indexOf('uciok') < worker.posted.indexOf('readyok'));
    // One thread only, and a table that the heap holds.
    assert.ok(worker.posted.includes('option name Threads type spin default 1 min 1 max 1'));
    assert.ok(worker.posted.includes('option name Hash type spin default 64 min 1 max 1024'));
    worker.post('quit');
});

test('a message of several lines is those lines', async () => {
    const worker = startWorker();
    worker.post('uci\nposition startpos moves e2e4\r\ngo depth 3\n');
    const best = await worker.until((line) => line.startsWith('bestmove'));
    assert.match(best, /^bestmove [a-h][1-8][a-h][1-8]/);
    worker.post('quit');
});

test('isready, then stop, are answered during go infinite', async () => {
    const worker = startWorker();
    worker.post('uci');
    await worker.until((line) => line === 'uciok');
    worker.post('position startpos');
    worker.post('go infinite');
    await worker.until((line) => / depth 8 /.test(line));
    worker.post('isready');
    await worker.until((line) => line === 'readyok', 2000);
    worker.post('stop');
    await worker.until((line) => line.startsWith('bestmove'), 2000);
    worker.post('quit');
});

test('ponderhit during a ponder search makes it the move, on the clock', async () => {
    const worker = startWorker();
    worker.post('uci\nsetoption name Ponder value true\nposition startpos moves e2e4 e7e5');
    worker.post('go ponder wtime 2000 btime 2000');
    await worker.until((line) => / depth 6 /.test(line));
    worker.post('ponderhit');
    const best = await worker.until((line) => line.startsWith('bestmove'), 5000);
    assert.match(best, /^bestmove \S+ ponder \S+$/);
    worker.post('quit');
});

test('go perft counts the tree', async () => {
    const worker = startWorker();
    worker.post('uci\nposition startpos\ngo perft 4');
    await worker.until((line) => line === 'Nodes searched: 197281');
    worker.post('quit');
});

test('after quit the worker takes no more lines', async () => {
    const worker = startWorker();
    worker.post('uci\nquit');
    await worker.until((line) => line === 'uciok');
    await new Promise((resolve) => setTimeout(resolve, 200));
    const count = worker.posted.length;
    worker.post('isready');
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.strictEqual(worker.posted.length, count);
});

const native = process.env.OSTREL_NATIVE;
test('a search at several lines and a level gives the native engine\'s lines', {skip: !native}, async () => {
    const script = ['uci', 'setoption name MultiPV value 3', 'setoption name Skill Level value 5',
                    'setoption name Skill Seed value 7', 'position startpos moves d2d4', 'go depth 7'];
    const lines = spawnSync(native, [], {input: script.join('\n') + '\n'}).stdout.toString().split('\n');
    const searched = (all) => all.filter((line) => /^(info depth|bestmove)/.test(line))
                                 .map((line) => line.replace(/ (time|nps) \d+/g, ''));
    const worker = startWorker();
    worker.post(script.join('\n'));
    await worker.until((line) => line.startsWith('bestmove'));
    assert.deepStrictEqual(searched(worker.posted), searched(lines));
    worker.post('quit');
});
