// The page in a real browser: Chromium, headless, driven by playwright-core,
// against the built page served on 127.0.0.1, once for each engine build:
// the one-thread build from a plain server, the threaded build from a
// cross-origin isolated one. Run after `node build.mjs`:
//   node --test test/
// CHROMIUM names the browser (default: chromium on PATH); OSTREL_PAGE_DIR
// the built page (default build/web); OSTREL_TEST_OUT where screenshots and
// timings go (default build/web-test).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { Chess, DEFAULT_POSITION } from 'chess.js';
import { startServer } from '../server.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const PAGE_DIR = resolve(process.env.OSTREL_PAGE_DIR || join(here, '../../build/web'));
const OUT_DIR = resolve(process.env.OSTREL_TEST_OUT || join(here, '../../build/web-test'));
// Waiting is generous: a loaded machine is slow, not wrong.
const WAIT_MS = 90000;
// The one figure that is timed: from posting stop to the bestmove, inside the page.
const STOP_LIMIT_MS = 200;
const GAME_MOVES = 20;
const FAST_MOVE_SECONDS = 0.1;
// A weak level searches a small budget of nodes: far fewer than a second at full strength.
const WEAK_NODE_RATIO = 4;
const CHROMIUM_FLAGS = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const BUILDS = [
  { name: 'single', isolate: false },
  { name: 'threads', isolate: true, threads: 2 },
];

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium on PATH: install it (apt-get install chromium) or set CHROMIUM');
}

const timings = {};

// ---- Driving the page ----

async function openPage(context, server, query = '') {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(server.url + query);
  await page.waitForFunction(() => window.ostrelPage && window.ostrelPage.stats.readyMs !== null, null, { timeout: WAIT_MS });
  return page;
}

const state = (page) => page.evaluate(() => ({
  fen: document.getElementById('board').dataset.fen,
  turn: document.getElementById('status').dataset.turn,
  result: document.getElementById('status').dataset.result,
  status: document.getElementById('status').textContent,
  moves: Number(document.getElementById('moves').dataset.count),
  stats: window.ostrelPage.stats,
  log: window.ostrelPage.log,
}));

// The player's turn again, or the end of the game.
async function waitForUserTurn(page) {
  await page.waitForFunction(() => {
    const status = document.getElementById('status');
    return status.dataset.turn === 'user' || status.dataset.result !== '';
  }, null, { timeout: WAIT_MS });
  return state(page);
}

async function clickSquare(page, square) {
  const box = await page.locator('#board').boundingBox();
  const black = await page.evaluate(() => document.getElementById('board').classList.contains('orientation-black'));
  const file = square.charCodeAt(0) - 97;
  const rank = Number(square[1]) - 1;
  const column = black ? 7 - file : file;
  const row = black ? rank : 7 - rank;
  await page.mouse.click(box.x + (column + 0.5) * box.width / 8, box.y + (row + 0.5) * box.height / 8);
}

// A move made as a person makes it: a click on the piece, a click on its
// square, and the piece chosen in the dialog when a pawn promotes.
async function playOnBoard(page, move) {
  await clickSquare(page, move.from);
  await clickSquare(page, move.to);
  if (move.promotion) await page.click(`#promotion button[value="${move.promotion}"]`);
}

async function typeMove(page, text) {
  await page.fill('#move-input', text);
  await page.press('#move-input', 'Enter');
}

async function setValue(page, selector, value) {
  await page.fill(selector, String(value));
  await page.dispatchEvent(selector, 'change');
}

// The position a "position ..." line names, as the test's own chess.js sees it.
function positionOf(line) {
  const words = line.split(' ').slice(1);
  const movesAt = words.indexOf('moves');
  const head = movesAt >= 0 ? words.slice(0, movesAt) : words;
  const chess = new Chess(head[0] === 'startpos' ? DEFAULT_POSITION : head.slice(1).join(' '));
  for (const move of movesAt >= 0 ? words.slice(movesAt + 1) : [])
    chess.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
  return chess;
}

// Each move the engine gave for a move of its own (not an analysis), checked
// against the position the page had sent it.
function engineMoves(log) {
  const moves = [];
  let position = null;
  let timed = false;
  for (const line of log) {
    if (line.startsWith('> position ')) position = line.slice(2);
    else if (line.startsWith('> go ')) timed = !line.includes('infinite');
    else if (line.startsWith('< bestmove ') && timed) {
      const move = line.split(' ')[2];
      const chess = positionOf(position);
      const legal = chess.moves({ verbose: true }).some((m) => m.lan === move);
      moves.push({ position, move, legal });
      timed = false;
    }
  }
  return moves;
}

const VALUES = { p: 1, n: 3, b: 3, r: 5, q: 9, k: 0 };

// The player's moves in the long game: greedy for material, wary of a
// piece left en prise and of a mate in one, never ending the game itself,
// so that the game lasts.
function chooseMove(chess, seed) {
  const opponent = chess.turn() === 'w' ? 'b' : 'w';
  let best = null;
  chess.moves({ verbose: true }).forEach((move, index) => {
    chess.move(move);
    let score = (move.captured ? VALUES[move.captured] * 10 : 0) + ((index * 7 + seed * 13) % 5);
    if (chess.isAttacked(move.to, opponent)) score -= VALUES[move.piece] * 10;
    // Only the engine may end the game early.
    if (chess.isGameOver()) score -= 500;
    if (chess.moves({ verbose: true }).some((reply) => {
      chess.move(reply);
      const mate = chess.isCheckmate();
      chess.undo();
      return mate;
    })) score -= 1000;
    chess.undo();
    if (!best || score > best.score) best = { move, score };
  });
  return best.move;
}

// ---- The tests, once a build ----

let browser;
before(async () => {
  assert.ok(existsSync(join(PAGE_DIR, 'index.html')), `no built page in ${PAGE_DIR}: run node build.mjs first`);
  mkdirSync(OUT_DIR, { recursive: true });
  browser = await chromium.launch({ executablePath: findChromium(), args: CHROMIUM_FLAGS });
});
after(async () => {
  await browser?.close();
  writeFileSync(join(OUT_DIR, 'timings.json'), JSON.stringify(timings, null, 1));
});

for (const build of BUILDS) {
  describe(`the ${build.name} build`, () => {
    let server;
    let context;
    const query = ({ movetime = FAST_MOVE_SECONDS, extra = '' } = {}) =>
      `?movetime=${movetime}${build.threads ? `&threads=${build.threads}` : ''}${extra}`;

    before(async () => {
      const built = JSON.parse(readFileSync(join(PAGE_DIR, 'sizes.json'), 'utf8'));
      assert.ok(built.engines[build.name], `the page was built without the ${build.name} engine build`);
      server = await startServer({ dir: PAGE_DIR, port: 0, isolate: build.isolate });
      context = await browser.newContext({ viewport: { width: 1100, height: 800 } });
      await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
    });
    after(async () => {
      await context?.close();
      server?.close();
    });

    test('picks this build from what the server allows, and answers the first move', async () => {
      const page = await openPage(context, server, query({ movetime: 1, extra: '&colour=b' }));
      assert.equal(await page.evaluate(() => self.crossOriginIsolated), build.isolate);
      assert.equal(await page.evaluate(() => window.ostrelPage.build), build.name);
      const after = await waitForUserTurn(page);
      assert.equal(after.moves, 1, 'the engine, as White, has moved');
      assert.deepEqual(engineMoves(after.log).map((move) => move.legal), [true]);
      if (build.threads) assert.ok(after.log.includes(`> setoption name Threads value ${build.threads}`));
      timings[build.name] = { readyMs: Math.round(after.stats.readyMs), firstMoveMs: Math.round(after.stats.firstMoveMs), movetimeMs: 1000 };
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    test(`a game of ${GAME_MOVES} moves through the board, every engine move legal`, async (t) => {
      const page = await openPage(context, server, query());
      await page.selectOption('#strength', 'skill');
      await setValue(page, '#level', 0);
      let played = 0;
      let games = 1;
      let now = await state(page);
      while (played < GAME_MOVES) {
        if (now.result) {
          games++;
          await page.click('#new-game');
          await page.waitForFunction(() => document.getElementById('moves').dataset.count === '0' && document.getElementById('status').dataset.result === '');
          now = await state(page);
        }
        const chess = new Chess(now.fen);
        await playOnBoard(page, chooseMove(chess, played));
        await page.waitForFunction((fen) => document.getElementById('board').dataset.fen !== fen, now.fen, { timeout: WAIT_MS });
        played++;
        now = await waitForUserTurn(page);
      }
      await page.screenshot({ path: join(OUT_DIR, `game-${build.name}.png`) });
      const moves = engineMoves(now.log);
      assert.ok(moves.length >= GAME_MOVES, `${moves.length} engine moves`);
      assert.deepEqual(moves.filter((move) => !move.legal), []);
      assert.ok(now.stats.engineMoves >= GAME_MOVES);
      // Should the engine win early all the same, the moves go on in a new game.
      t.diagnostic(`${played} moves in ${games} game(s)`);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    test('analysis: three lines, following the board; stop answered at once', async () => {
      const page = await openPage(context, server, query({ extra: '&lines=3' }));
      await page.check('input[name=mode][value=analyse]');
      const threeLegalLines = () => page.waitForFunction(() => {
        const lines = document.getElementById('lines');
        return lines.dataset.fen === document.getElementById('board').dataset.fen &&
          lines.querySelectorAll('li').length === 3 && Number(document.getElementById('depth').textContent) >= 6;
      }, null, { timeout: WAIT_MS });
      const checkLines = async () => {
        const { fen, first } = await page.evaluate(() => ({
          fen: document.getElementById('board').dataset.fen,
          first: [...document.querySelectorAll('#lines li')].map((item) => item.dataset.move),
        }));
        const legal = new Chess(fen).moves({ verbose: true }).map((move) => move.lan);
        assert.equal(new Set(first).size, 3, `three different first moves: ${first}`);
        for (const move of first) assert.ok(legal.includes(move), `${move} in ${fen}`);
        return fen;
      };
      await threeLegalLines();
      await checkLines();
      await playOnBoard(page, { from: 'e2', to: 'e4' });
      await page.waitForFunction(() => document.getElementById('board').dataset.fen.includes(' b '), null, { timeout: WAIT_MS });
      await threeLegalLines();
      assert.match(await checkLines(), / b /, 'the lines are for Black after 1. e4');
      const bar = Number(await page.getAttribute('#evalbar', 'aria-valuenow'));
      assert.ok(bar > 0 && bar < 100, `an even position leaves the bar between the sides: ${bar}`);
      await page.screenshot({ path: join(OUT_DIR, `analysis-${build.name}.png`) });
      // A long search: stop once it has run a while, deep.
      await page.waitForFunction(() => Number(document.getElementById('depth').textContent) >= 10, null, { timeout: WAIT_MS });
      await page.click('#analyse-toggle');
      await page.waitForFunction(() => window.ostrelPage.stats.lastStopMs !== null, null, { timeout: WAIT_MS });
      const stopMs = await page.evaluate(() => window.ostrelPage.stats.lastStopMs);
      timings[`${build.name}-stop`] = { stopMs: Math.round(stopMs * 10) / 10 };
      assert.ok(stopMs < STOP_LIMIT_MS, `stop answered in ${stopMs} ms`);
      assert.equal(await page.textContent('#analyse-toggle'), 'Go');
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    // A level change takes effect on the next move: the same move, taken
    // back, is answered by a search of far fewer nodes.
    const LEVELS = [
      { kind: 'skill', value: () => 0, options: ['> setoption name Skill Level value 0'] },
      { kind: 'rating', value: (min) => min, options: ['> setoption name UCI_LimitStrength value true'] },
    ];
    for (const level of LEVELS) {
      test(`a change of level (${level.kind}) takes effect; take back`, async () => {
        const page = await openPage(context, server, query({ movetime: 1 }));
        await typeMove(page, 'e4');
        const full = await waitForUserTurn(page);
        assert.equal(full.moves, 2);
        await page.click('#take-back');
        const back = await state(page);
        assert.equal(back.fen, DEFAULT_POSITION, 'take back: the engine move and the player move are undone');
        assert.equal(back.moves, 0);
        assert.equal(back.turn, 'user');
        await page.selectOption('#strength', level.kind);
        await setValue(page, '#level', level.value(Number(await page.getAttribute('#level', 'min'))));
        await playOnBoard(page, { from: 'e2', to: 'e4' });
        await page.waitForFunction(() => window.ostrelPage.stats.engineMoves === 2, null, { timeout: WAIT_MS });
        const weak = await state(page);
        const sinceTakeBack = weak.log.slice(full.log.length);
        for (const option of level.options) assert.ok(sinceTakeBack.includes(option), `${option} sent after the change`);
        const fullNodes = full.stats.lastSearch.nodes;
        const weakNodes = weak.stats.lastSearch.nodes;
        assert.ok(weakNodes * WEAK_NODE_RATIO < fullNodes, `weak: ${weakNodes} nodes, full strength: ${fullNodes}`);
        assert.deepEqual(engineMoves(weak.log).filter((move) => !move.legal), []);
        assert.deepEqual(page.errors, []);
        await page.close();
      });
    }

    test('a pasted FEN or PGN loads, a bad one is refused and said why; promotion; copy the PGN', async () => {
      const page = await openPage(context, server, query());
      const BAD = ['8/8/8/8/8/8/8/8 w - - 0 1', 'rnbqkbnr/pppppppp/8/8 w', '1. e4 e5 2. Qh9', ''];
      for (const text of BAD) {
        await page.fill('#load-text', text);
        await page.click('#load');
        assert.match(await page.textContent('#load-error'), /^Not loaded: /, `refused: ${text}`);
        assert.equal((await state(page)).fen, DEFAULT_POSITION, `the board is kept: ${text}`);
      }
      // A pawn to promote, White (the player) to move, and one more pawn so
      // that a knight is not a draw by material.
      const PROMOTION_FEN = '7k/P7/8/8/8/8/7P/K7 w - - 0 1';
      await page.fill('#load-text', PROMOTION_FEN);
      await page.click('#load');
      assert.equal(await page.textContent('#load-error'), '');
      assert.equal((await state(page)).fen, PROMOTION_FEN);
      await playOnBoard(page, { from: 'a7', to: 'a8', promotion: 'n' });
      await page.waitForFunction(() => window.ostrelPage.stats.engineMoves === 1, null, { timeout: WAIT_MS });
      const promoted = await waitForUserTurn(page);
      assert.match(await page.textContent('#moves'), /^1\. a8=N /);
      assert.ok(promoted.log.some((line) => line === `> position fen ${PROMOTION_FEN} moves a7a8n`));
      assert.deepEqual(engineMoves(promoted.log).filter((move) => !move.legal), []);

      await page.fill('#load-text', '[Event "pasted"]\n\n1. e4 e5 2. Nf3 Nc6 *');
      await page.click('#load');
      const loaded = await state(page);
      assert.equal(loaded.moves, 4);
      assert.equal(loaded.turn, 'user');
      await page.click('#copy-pgn');
      await page.waitForFunction(() => document.getElementById('copy-note').textContent !== '');
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      assert.match(copied, /\[Event "pasted"\]/);
      assert.match(copied, /1\. e4 e5 2\. Nf3 Nc6/);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    test('a take back while the engine thinks cancels its search', async () => {
      const page = await openPage(context, server, query({ movetime: 30 }));
      await typeMove(page, 'e4');
      await page.waitForFunction(() => Number(document.getElementById('depth').textContent) >= 1, null, { timeout: WAIT_MS });
      await page.click('#take-back');
      await page.waitForFunction(() => window.ostrelPage.log.at(-1).startsWith('< bestmove'), null, { timeout: WAIT_MS });
      const back = await state(page);
      assert.equal(back.fen, DEFAULT_POSITION);
      assert.equal(back.turn, 'user');
      assert.equal(back.stats.engineMoves, 0, 'the stopped search plays no move');
      assert.equal(back.log.at(-2), '> stop');
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    test('a clock game, a flipped board, and the result at the end', async () => {
      const page = await openPage(context, server, query());
      await page.selectOption('#time-kind', 'clock');
      await setValue(page, '#minutes', 1);
      await setValue(page, '#increment', 2);
      await page.click('#new-game');
      await typeMove(page, 'd4');
      const answered = await waitForUserTurn(page);
      assert.ok(answered.log.some((line) => /^> go wtime \d+ btime \d+ winc 2000 binc 2000$/.test(line)), 'the engine is given the clocks');
      assert.match(await page.textContent('#clock-bottom'), /^White [01]:\d\d$/);
      assert.match(await page.textContent('#clock-top'), /^Black [01]:\d\d$/);
      await page.click('#flip');
      assert.ok(await page.evaluate(() => document.getElementById('board').classList.contains('orientation-black')));
      assert.match(await page.textContent('#clock-bottom'), /^Black /);
      // White mates in one: the page ends the game and says so.
      await page.fill('#load-text', '7k/8/6K1/8/8/8/8/R7 w - - 0 1');
      await page.click('#load');
      await typeMove(page, 'Ra8');
      await page.waitForFunction(() => document.getElementById('status').dataset.result === '1-0');
      assert.match(await page.textContent('#status'), /1-0: White mates/);
      assert.match(await page.inputValue('#pgn'), /\[Result "1-0"\]/);
      await typeMove(page, 'Kg7');
      assert.match(await page.textContent('#move-error'), /over/);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    test('a game with the keyboard alone: Tab to the move box, type, Enter; resign', async () => {
      const page = await openPage(context, server, query());
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'move-input');
      for (const [count, move] of [[2, 'Nf3'], [4, 'g2g3']]) {
        await page.keyboard.type(move);
        await page.keyboard.press('Enter');
        await page.waitForFunction((n) => window.ostrelPage.stats.engineMoves === n / 2, count, { timeout: WAIT_MS });
        assert.equal((await waitForUserTurn(page)).moves, count);
      }
      await page.keyboard.type('Ke8');
      await page.keyboard.press('Enter');
      assert.match(await page.textContent('#move-error'), /Ke8 is not a legal move/);
      await page.focus('#resign');
      await page.keyboard.press('Enter');
      assert.match(await page.textContent('#status'), /0-1: White resigns/);
      assert.match(await page.inputValue('#pgn'), /\[Result "0-1"\]/);
      assert.deepEqual(page.errors, []);
      await page.close();
    });

    test('fits a phone-sized screen, and takes a move by taps', async () => {
      const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
      const page = await openPage(phone, server, query());
      const fits = await page.evaluate(() => ({
        scroll: document.documentElement.scrollWidth,
        board: document.getElementById('board').getBoundingClientRect().right,
      }));
      assert.ok(fits.scroll <= 390 && fits.board <= 390, `wider than the screen: ${JSON.stringify(fits)}`);
      // A move by two taps, as on a phone.
      const box = await page.locator('#board').boundingBox();
      const tap = (file, rank) => page.touchscreen.tap(box.x + (file + 0.5) * box.width / 8, box.y + (7.5 - rank) * box.height / 8);
      await tap(4, 1);
      await tap(4, 3);
      await page.waitForFunction(() => window.ostrelPage.stats.engineMoves === 1, null, { timeout: WAIT_MS });
      assert.match(await page.textContent('#moves'), /^1\. e4 /);
      await page.screenshot({ path: join(OUT_DIR, `phone-${build.name}.png`), fullPage: true });
      await phone.close();
    });
  });
}

test('the threaded build asked for on a plain host: the page says why it cannot run', async () => {
  const server = await startServer({ dir: PAGE_DIR, port: 0, isolate: false });
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${server.url}?build=threads`);
  await page.waitForFunction(() => /cross-origin isolated/.test(document.getElementById('status').textContent), null, { timeout: WAIT_MS });
  await context.close();
  server.close();
});

test('a threaded build that fails to start: the page falls back to the one-thread build', async () => {
  const broken = mkdtempSync(join(tmpdir(), 'ostrel-page-'));
  cpSync(PAGE_DIR, broken, { recursive: true });
  writeFileSync(join(broken, 'engine/wasm/ostrel.js'), "throw new Error('a broken build');\n");
  const server = await startServer({ dir: broken, port: 0, isolate: true });
  const context = await browser.newContext();
  try {
    const page = await openPage(context, server);
    assert.equal(await page.evaluate(() => window.ostrelPage.build), 'single');
    assert.match(await page.textContent('#engine-name'), /one-thread build \(the threaded build failed/);
    await typeMove(page, 'e4');
    await page.waitForFunction(() => window.ostrelPage.stats.engineMoves === 1, null, { timeout: WAIT_MS });
  } finally {
    await context.close();
    server.close();
    rmSync(broken, { recursive: true, force: true });
  }
});
