// The page: a board, a game against ostrel or an analysis, spoken to the
// engine in UCI through its Web Worker (engine.js). Nothing here searches:
// the worker does, so the page stays responsive while it thinks.
import { Chessground } from 'chessground';
import { Chess, DEFAULT_POSITION } from 'chess.js';
import { Engine } from './engine.js';
import { readPaste } from './paste.js';
import { formatCount, formatScore, keepLine, whiteScore, whiteShare } from './uci.js';

// The builds this copy of the page carries, written in by web/build.mjs:
// {single: 'engine/wasm-single/ostrel.js', threads: 'engine/wasm/ostrel.js'}.
// eslint-disable-next-line no-undef
const ENGINES = __ENGINES__;

const MAX_LOG_LINES = 2000;
const PV_MOVES_SHOWN = 12;
const RENDER_MS = 100;
const CLOCK_TICK_MS = 100;
const MAX_ANALYSIS_LINES = 5;
const FULL_STRENGTH_LEVEL = 20;
const RATING_STEP = 50;

const $ = (id) => document.getElementById(id);

// The state, in one place; window.ostrelPage lets a test or a curious
// user read it from the console.
const page = {
  mode: 'play',
  game: new Chess(),
  startFen: DEFAULT_POSITION,
  userColor: 'w',
  lastMove: undefined,
  // A result the board does not show: a flag fall or a resignation.
  endedBy: null,
  result: null,
  generation: 0,
  analysing: true,
  engineJustMoved: false,
  lines: [],
  figures: {},
  searchFen: null,
  clocks: { w: 0, b: 0 },
  clockSide: null,
  clockStamp: 0,
  build: null,
  log: [],
  stats: { readyMs: null, firstMoveMs: null, lastStopMs: null, lastSearch: null, engineMoves: 0 },
  error: null,
};
window.ostrelPage = page;

let engine = null;
let board = null;
let renderTimer = null;
let clockTimer = null;

// ---- The engine ----

function chooseBuild() {
  const asked = new URLSearchParams(location.search).get('build');
  const isolated = self.crossOriginIsolated === true;
  if (asked === 'threads' && !isolated)
    throw new Error('the threaded build needs a cross-origin isolated page: serve it with web/serve');
  if (asked && ENGINES[asked]) return asked;
  if (asked) throw new Error(`this copy of the page has no "${asked}" build`);
  if (isolated && ENGINES.threads) return 'threads';
  if (ENGINES.single) return 'single';
  throw new Error('this copy of the page has no one-thread build, and the page is not cross-origin isolated');
}

// Every line but the search's figures, which the panel shows.
function logLine(direction, line) {
  if (line.startsWith('info ') && !line.startsWith('info string ')) return;
  page.log.push(`${direction} ${line}`);
  if (page.log.length > MAX_LOG_LINES) page.log.splice(0, page.log.length - MAX_LOG_LINES);
  if ($('log-box').open) scheduleRender();
}

// A worker that has not answered uci by then is taken as failed; generous,
// for a slow phone compiles the .wasm first.
const ENGINE_START_MS = 60000;

function startBuild(build) {
  const started = new Engine(ENGINES[build], logLine);
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`the ${build} build did not answer uci in ${ENGINE_START_MS / 1000} s`)), ENGINE_START_MS);
  });
  return Promise.race([started.start(), late]).then(
    () => {
      clearTimeout(timer);
      return started;
    },
    (error) => {
      clearTimeout(timer);
      started.terminate();
      throw error;
    },
  );
}

async function startEngine() {
  page.build = chooseBuild();
  let note = '';
  try {
    engine = await startBuild(page.build);
  } catch (error) {
    // The threaded build can fail where the page is isolated all the same
    // (memory, an old browser): the one-thread build runs anywhere.
    const asked = new URLSearchParams(location.search).has('build');
    if (page.build !== 'threads' || asked || !ENGINES.single) throw error;
    note = ` (the threaded build failed: ${error.message})`;
    page.build = 'single';
    engine = await startBuild(page.build);
  }
  page.stats.readyMs = performance.now();
  setUpEngineControls();
  await engine.newGame();
  $('engine-name').textContent = `${engine.name || 'engine'}, ${page.build === 'threads' ? 'threaded' : 'one-thread'} build${note}`;
}

function setUpEngineControls() {
  const strength = $('strength');
  const skill = engine.options.get('Skill Level');
  if (skill) strength.add(new Option(`Skill Level (${skill.min}-${skill.max})`, 'skill'));
  const elo = engine.options.get('UCI_Elo');
  if (elo && engine.has('UCI_LimitStrength')) strength.add(new Option(`Rating (${elo.min}-${elo.max})`, 'rating'));
  const multipv = engine.options.get('MultiPV');
  if (multipv) $('multipv').max = Math.min(MAX_ANALYSIS_LINES, multipv.max);
  const threads = engine.options.get('Threads');
  if (threads && threads.max > 1) {
    $('threads').max = threads.max;
    const asked = new URLSearchParams(location.search).get('threads');
    $('threads').value = asked || Math.max(1, Math.min(threads.max, Math.floor((navigator.hardwareConcurrency || 2) / 2)));
    $('threads-label').hidden = false;
  }
  const hash = engine.options.get('Hash');
  if (hash) {
    $('hash').min = hash.min;
    $('hash').max = hash.max;
    $('hash').value = hash.default;
    $('hash-label').hidden = false;
  }
  $('engine-settings').hidden = $('threads-label').hidden && $('hash-label').hidden;
}

function onStrengthKind() {
  const kind = $('strength').value;
  const option = engine && engine.options.get(kind === 'skill' ? 'Skill Level' : 'UCI_Elo');
  $('level-label').hidden = kind === 'full' || !option;
  if (!option) return;
  $('level-name').textContent = kind === 'skill' ? 'Skill Level' : 'Rating';
  const input = $('level');
  input.min = option.min;
  input.max = option.max;
  // The middle of the range: a fair first opponent for most players.
  const middle = (option.min + option.max) / 2;
  input.value = kind === 'skill' ? Math.round(middle) : Math.round(middle / RATING_STEP) * RATING_STEP;
  input.step = 1;
}

// A number from an input, kept within its bounds; a note when it was not.
function boundedNumber(input, fallback) {
  const value = Number(input.value);
  const min = input.min === '' ? -Infinity : Number(input.min);
  const max = input.max === '' ? Infinity : Number(input.max);
  const name = input.labels[0]?.textContent.trim().split('\n')[0] || input.id;
  if (input.value === '' || !Number.isFinite(value)) {
    $('settings-error').textContent = `${name}: a number is needed; ${fallback} is used.`;
    return fallback;
  }
  if (value < min || value > max) {
    const kept = Math.min(max, Math.max(min, value));
    $('settings-error').textContent = `${name}: ${value} is outside ${min}-${max}; ${kept} is used.`;
    return kept;
  }
  return value;
}

function levelOptions() {
  const full = { 'UCI_LimitStrength': 'false', 'Skill Level': FULL_STRENGTH_LEVEL };
  const kind = $('strength').value;
  if (page.mode === 'analyse' || kind === 'full') return full;
  const level = Math.round(boundedNumber($('level'), FULL_STRENGTH_LEVEL));
  if (kind === 'skill') return { ...full, 'Skill Level': level };
  return { ...full, 'UCI_Elo': level, 'UCI_LimitStrength': 'true' };
}

// Threads and Hash, where the build offers them.
function engineOptions() {
  const options = {};
  if (!$('threads-label').hidden) options.Threads = Math.round(boundedNumber($('threads'), 1));
  if (!$('hash-label').hidden) options.Hash = Math.round(boundedNumber($('hash'), Number($('hash').min)));
  return options;
}

function positionCommand() {
  const moves = page.game.history({ verbose: true }).map((move) => move.lan);
  const start = page.startFen === DEFAULT_POSITION ? 'startpos' : `fen ${page.startFen}`;
  return moves.length ? `${start} moves ${moves.join(' ')}` : start;
}

function goCommand() {
  if ($('time-kind').value === 'movetime') {
    const seconds = boundedNumber($('movetime'), 1);
    return `movetime ${Math.max(1, Math.round(seconds * 1000))}`;
  }
  settleClock();
  const increment = Math.round(boundedNumber($('increment'), 0) * 1000);
  const left = (side) => Math.max(1, Math.round(page.clocks[side]));
  return `wtime ${left('w')} btime ${left('b')} winc ${increment} binc ${increment}`;
}

function hearInfo(info, generation, fen) {
  if (generation !== page.generation || !info) return;
  const turn = fen.split(' ')[1];
  page.figures = { depth: info.depth ?? page.figures.depth, nodes: info.nodes ?? page.figures.nodes, nps: info.nps ?? page.figures.nps };
  if (info.pv && info.depth !== undefined && info.score) {
    const line = { depth: info.depth, score: whiteScore(info.score, turn), pv: info.pv };
    page.lines = keepLine(page.lines, (info.multipv || 1) - 1, line);
  }
  scheduleRender();
}

async function think(generation) {
  const fen = page.game.fen();
  page.searchFen = fen;
  $('settings-error').textContent = '';
  await engine.setOptions({ ...levelOptions(), MultiPV: 1, ...engineOptions() });
  if (generation !== page.generation) return;
  const result = await engine.go(positionCommand(), goCommand(), (info) => hearInfo(info, generation, fen));
  if (generation !== page.generation || result.cancelled) return;
  if (!result.move) return showError(`the engine answered no move in ${fen}`);
  const move = tryMove({ from: result.move.slice(0, 2), to: result.move.slice(2, 4), promotion: result.move[4] });
  if (!move) return showError(`the engine's move ${result.move} is not legal in ${fen}`);
  page.stats.engineMoves++;
  if (page.stats.firstMoveMs === null) page.stats.firstMoveMs = performance.now();
  page.stats.lastSearch = { ...page.figures, move: result.move };
  page.engineJustMoved = true;
  afterMove(move);
}

async function analyse(generation) {
  const fen = page.game.fen();
  page.searchFen = fen;
  const lines = Math.round(boundedNumber($('multipv'), 3));
  await engine.setOptions({ ...levelOptions(), MultiPV: lines, ...engineOptions() });
  if (generation !== page.generation) return;
  await engine.go(positionCommand(), 'infinite', (info) => hearInfo(info, generation, fen));
}

async function stopAnalysis() {
  page.analysing = false;
  const result = await engine.halt();
  if (result && result.stopMs !== undefined) {
    page.stats.lastStopMs = result.stopMs;
    $('stop-time').textContent = `stopped in ${Math.round(result.stopMs)} ms`;
  }
  drawAnalysisButton();
}

// What the engine does now: think for its move, analyse, or rest.
function runEngine() {
  const generation = page.generation;
  const playing = page.mode === 'play';
  // In a game the engine's last search stays in view while the player
  // thinks; anywhere else the old lines go at once, not to be taken for
  // lines of the new position.
  const keep = page.engineJustMoved;
  page.engineJustMoved = false;
  if (!keep) {
    page.lines = [];
    page.figures = {};
    page.searchFen = page.game.fen();
  }
  drawThinking();
  if (!engine || page.error) return;
  runClock(playing && !page.result);
  let work = null;
  if (page.result) work = engine.halt();
  else if (!playing) work = page.analysing ? analyse(generation) : engine.halt();
  else if (page.game.turn() === page.userColor) work = engine.halt();
  else work = think(generation);
  work.catch(showError);
}

// ---- The game ----

function tryMove(move) {
  try {
    return page.game.move(move);
  } catch {
    return null;
  }
}

function gameResult() {
  const game = page.game;
  if (page.endedBy) return page.endedBy;
  if (game.isCheckmate()) return game.turn() === 'w' ? { code: '0-1', why: 'Black mates' } : { code: '1-0', why: 'White mates' };
  if (game.isStalemate()) return { code: '1/2-1/2', why: 'stalemate' };
  if (game.isInsufficientMaterial()) return { code: '1/2-1/2', why: 'insufficient material' };
  if (game.isThreefoldRepetition()) return { code: '1/2-1/2', why: 'threefold repetition' };
  if (game.isDrawByFiftyMoves()) return { code: '1/2-1/2', why: 'the fifty-move rule' };
  return null;
}

function afterMove(move) {
  if (page.mode === 'play' && $('time-kind').value === 'clock') {
    settleClock();
    page.clocks[move.color] += boundedNumber($('increment'), 0) * 1000;
  }
  page.lastMove = [move.from, move.to];
  update();
}

// After every change: draw what is, then set the engine to work on it.
function update() {
  page.generation++;
  page.result = gameResult();
  page.game.setHeader('Result', page.result ? page.result.code : '*');
  drawBoard();
  drawStatus();
  drawMoves();
  $('pgn').value = page.game.pgn();
  runEngine();
}

function newGame() {
  const colour = $('colour').value;
  page.userColor = colour === 'random' ? (Math.random() < 0.5 ? 'w' : 'b') : colour;
  page.game = new Chess();
  page.startFen = DEFAULT_POSITION;
  page.lastMove = undefined;
  page.endedBy = null;
  page.stats.lastStopMs = null;
  setPlayers();
  resetClocks();
  board.set({ orientation: page.userColor === 'w' ? 'white' : 'black' });
  const engineReady = engine ? engine.newGame() : Promise.resolve();
  engineReady.then(update, showError);
}

function setPlayers({ onlyNames = false } = {}) {
  const name = engine?.name || 'ostrel';
  const level = levelName();
  if (!onlyNames) {
    page.game.setHeader('Event', 'Casual game');
    page.game.setHeader('Date', new Date().toISOString().slice(0, 10).replaceAll('-', '.'));
  }
  page.game.setHeader('White', page.userColor === 'w' ? 'Player' : `${name}${level}`);
  page.game.setHeader('Black', page.userColor === 'b' ? 'Player' : `${name}${level}`);
}

function levelName() {
  const kind = $('strength').value;
  if (kind === 'skill') return ` (Skill Level ${$('level').value})`;
  if (kind === 'rating') return ` (rating ${$('level').value})`;
  return '';
}

function takeBack() {
  const game = page.game;
  if (game.history().length === 0) return;
  page.endedBy = null;
  game.undo();
  // In a game, back to the player's own turn: the engine's answer goes too.
  if (page.mode === 'play') while (game.turn() !== page.userColor && game.history().length > 0) game.undo();
  const last = game.history({ verbose: true }).pop();
  page.lastMove = last ? [last.from, last.to] : undefined;
  update();
}

function resign() {
  if (page.mode !== 'play' || page.result) return;
  const white = page.userColor === 'w';
  page.endedBy = { code: white ? '0-1' : '1-0', why: `${white ? 'White' : 'Black'} resigns` };
  update();
}

function flip() {
  board.toggleOrientation();
  drawClocks();
  drawEvalBar();
}

function load() {
  const read = readPaste($('load-text').value);
  $('load-error').textContent = read.error ? `Not loaded: ${read.error}.` : '';
  if (read.error) return;
  page.game = read.game;
  page.startFen = read.startFen;
  page.endedBy = null;
  const last = page.game.history({ verbose: true }).pop();
  page.lastMove = last ? [last.from, last.to] : undefined;
  // A pasted game keeps its own tags; a position gets the players' names.
  if (!page.game.getHeaders().White || page.game.getHeaders().White === '?') setPlayers({ onlyNames: true });
  resetClocks();
  update();
}

async function copyPgn() {
  const text = page.game.pgn();
  try {
    await navigator.clipboard.writeText(text);
    $('copy-note').textContent = 'Copied.';
  } catch {
    $('pgn').select();
    $('copy-note').textContent = document.execCommand('copy') ? 'Copied.' : 'Selected: copy it with your keys.';
  }
}

// ---- Clocks ----

function resetClocks() {
  const ms = boundedNumber($('minutes'), 5) * 60000;
  page.clocks = { w: ms, b: ms };
  page.clockSide = null;
  drawClocks();
}

function settleClock() {
  const now = performance.now();
  if (page.clockSide) page.clocks[page.clockSide] -= now - page.clockStamp;
  page.clockStamp = now;
}

function runClock(running) {
  const clocked = $('time-kind').value === 'clock';
  $('clock-top').hidden = !clocked;
  $('clock-bottom').hidden = !clocked;
  settleClock();
  // The clock starts with the first move, as over the board.
  const started = page.game.history().length > 0 || page.game.turn() !== page.userColor;
  page.clockSide = clocked && running && started ? page.game.turn() : null;
  clearInterval(clockTimer);
  if (page.clockSide) clockTimer = setInterval(tickClock, CLOCK_TICK_MS);
  drawClocks();
}

function tickClock() {
  settleClock();
  const side = page.clockSide;
  if (side && page.clocks[side] <= 0) {
    page.clocks[side] = 0;
    const winner = side === 'w' ? 'Black' : 'White';
    page.endedBy = { code: side === 'w' ? '0-1' : '1-0', why: `${side === 'w' ? 'White' : 'Black'} lost on time; ${winner} wins` };
    update();
  }
  drawClocks();
}

function formatClock(ms) {
  const total = Math.max(0, Math.ceil(ms / 1000));
  return `${Math.floor(total / 60)}:${String(total % 60).padStart(2, '0')}`;
}

function drawClocks() {
  const bottom = board && board.state.orientation === 'black' ? 'b' : 'w';
  const top = bottom === 'w' ? 'b' : 'w';
  for (const [id, side] of [['clock-top', top], ['clock-bottom', bottom]]) {
    const el = $(id);
    el.textContent = `${side === 'w' ? 'White' : 'Black'} ${formatClock(page.clocks[side])}`;
    el.classList.toggle('running', page.clockSide === side);
  }
}

// ---- Drawing ----

function destinations(game) {
  const dests = new Map();
  for (const move of game.moves({ verbose: true })) {
    if (!dests.has(move.from)) dests.set(move.from, []);
    dests.get(move.from).push(move.to);
  }
  return dests;
}

function userMayMove() {
  return !page.result && (page.mode === 'analyse' || page.game.turn() === page.userColor);
}

function drawBoard() {
  const game = page.game;
  const turn = game.turn() === 'w' ? 'white' : 'black';
  const mayMove = userMayMove();
  board.set({
    fen: game.fen(),
    turnColor: turn,
    check: game.inCheck() ? turn : false,
    lastMove: page.lastMove,
    movable: { color: mayMove ? turn : undefined, dests: mayMove ? destinations(game) : new Map() },
  });
  $('board').dataset.fen = game.fen();
}

function drawStatus() {
  const status = $('status');
  status.dataset.result = page.result ? page.result.code : '';
  if (page.error) status.textContent = `The engine stopped: ${page.error}`;
  else if (page.result) status.textContent = `Game over, ${page.result.code}: ${page.result.why}.`;
  else if (page.mode === 'analyse') status.textContent = `Analysis: ${page.game.turn() === 'w' ? 'White' : 'Black'} to move.`;
  else if (page.game.turn() === page.userColor) status.textContent = 'Your move.';
  else status.textContent = 'ostrel is thinking…';
  status.dataset.turn = page.mode === 'play' && !page.result && page.game.turn() === page.userColor ? 'user' : '';
}

function drawMoves() {
  const history = page.game.history({ verbose: true });
  const parts = [];
  history.forEach((move, index) => {
    const number = Number(move.before.split(' ')[5]);
    if (move.color === 'w') parts.push(`${number}.`);
    else if (index === 0) parts.push(`${number}…`);
    parts.push(move.san);
  });
  $('moves').textContent = parts.join(' ');
  $('moves').dataset.count = String(history.length);
}

// The moves of a line in SAN with their numbers, as far as they are legal from fen.
function sanLine(fen, pv) {
  const game = new Chess(fen);
  const words = [];
  for (const uci of pv.slice(0, PV_MOVES_SHOWN)) {
    const number = game.moveNumber();
    const white = game.turn() === 'w';
    let move;
    try {
      move = game.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] });
    } catch {
      break;
    }
    if (white) words.push(`${number}.`);
    else if (words.length === 0) words.push(`${number}…`);
    words.push(move.san);
  }
  return words.join(' ');
}

function drawThinking() {
  const figures = page.figures;
  $('depth').textContent = figures.depth ?? '–';
  $('nodes').textContent = figures.nodes !== undefined ? formatCount(figures.nodes) : '–';
  $('nps').textContent = figures.nps !== undefined ? formatCount(figures.nps) : '–';
  $('nodes').dataset.count = figures.nodes ?? '';
  const shown = page.mode === 'analyse' ? page.lines : page.lines.slice(0, 1);
  const list = $('lines');
  list.dataset.fen = page.searchFen || '';
  list.replaceChildren(
    ...shown.filter(Boolean).map((line) => {
      const item = document.createElement('li');
      item.dataset.move = line.pv[0];
      const score = document.createElement('b');
      score.textContent = formatScore(line.score);
      item.append(score, ` ${sanLine(page.searchFen, line.pv)}`);
      return item;
    }),
  );
  drawEvalBar();
}

function drawEvalBar() {
  const first = page.lines[0];
  const share = whiteShare(first && first.score);
  const percent = Math.round(share * 100);
  const bar = $('evalbar');
  bar.setAttribute('aria-valuenow', String(percent));
  bar.title = first ? `${formatScore(first.score)} (White's view)` : 'no evaluation yet';
  bar.classList.toggle('flipped', board && board.state.orientation === 'black');
  $('evalbar-white').style.height = `${percent}%`;
}

function drawAnalysisButton() {
  $('analyse-toggle').textContent = page.analysing ? 'Stop' : 'Go';
}

function render() {
  renderTimer = null;
  drawThinking();
  if ($('log-box').open) $('log').textContent = page.log.join('\n');
}

// Lines come faster than a screen shows them: draw at most every RENDER_MS.
function scheduleRender() {
  if (renderTimer === null) renderTimer = setTimeout(render, RENDER_MS);
}

function showError(error) {
  const message = String((error && error.message) || error);
  console.error(error);
  if (engine && engine.failed) page.error = engine.failed;
  $('status').textContent = `Error: ${message}`;
}

// ---- Input ----

function askPromotion() {
  const dialog = $('promotion');
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => resolve(dialog.returnValue || null), { once: true });
    dialog.returnValue = '';
    dialog.showModal();
  });
}

async function onBoardMove(from, to) {
  const piece = page.game.get(from);
  let promotion;
  if (piece && piece.type === 'p' && (to[1] === '8' || to[1] === '1')) {
    promotion = await askPromotion();
    if (!promotion) return drawBoard();
  }
  const move = tryMove({ from, to, promotion });
  if (!move) return drawBoard();
  afterMove(move);
}

// Typed moves: SAN (e4, Nf3, exd8=Q, O-O) or coordinates (e2e4, e7e8q).
function onTypedMove(event) {
  event.preventDefault();
  const input = $('move-input');
  const text = input.value.trim();
  const error = $('move-error');
  error.textContent = '';
  if (!text) return;
  if (!userMayMove()) {
    error.textContent = page.result ? 'The game is over.' : 'Wait for your turn.';
    return;
  }
  const coordinates = /^([a-h][1-8])-?([a-h][1-8])([qrbnQRBN]?)$/.exec(text);
  const move = coordinates
    ? tryMove({ from: coordinates[1], to: coordinates[2], promotion: coordinates[3].toLowerCase() || undefined })
    : tryMove(text);
  if (!move) {
    error.textContent = `${text} is not a legal move here.`;
    return;
  }
  input.value = '';
  afterMove(move);
}

function setMode(mode) {
  page.mode = mode;
  page.analysing = true;
  $('play-settings').hidden = mode !== 'play';
  $('analysis-settings').hidden = mode !== 'analyse';
  drawAnalysisButton();
  update();
}

function wire() {
  for (const radio of document.querySelectorAll('input[name=mode]')) radio.addEventListener('change', () => setMode(radio.value));
  $('strength').addEventListener('change', onStrengthKind);
  $('time-kind').addEventListener('change', () => {
    const clocked = $('time-kind').value === 'clock';
    $('movetime-label').hidden = clocked;
    $('clock-settings').hidden = !clocked;
    resetClocks();
    update();
  });
  $('new-game').addEventListener('click', newGame);
  $('take-back').addEventListener('click', takeBack);
  $('resign').addEventListener('click', resign);
  $('analysis-take-back').addEventListener('click', takeBack);
  $('flip').addEventListener('click', flip);
  $('analysis-flip').addEventListener('click', flip);
  $('analyse-toggle').addEventListener('click', () => {
    if (page.analysing) return stopAnalysis().catch(showError);
    page.analysing = true;
    drawAnalysisButton();
    update();
  });
  // A new count of lines, threads or hash restarts an analysis with them.
  for (const id of ['multipv', 'threads', 'hash']) $(id).addEventListener('change', () => page.mode === 'analyse' && update());
  $('load').addEventListener('click', load);
  $('copy-pgn').addEventListener('click', copyPgn);
  $('move-form').addEventListener('submit', onTypedMove);
  $('log-box').addEventListener('toggle', scheduleRender);
  window.addEventListener('resize', () => board.redrawAll());
}

// A link may set the first game: ?colour=b&movetime=0.5&threads=2
// (and ?build=single or threads, read by chooseBuild).
const URL_SETTINGS = { colour: 'colour', movetime: 'movetime', threads: 'threads', lines: 'multipv' };

function readUrlSettings() {
  const params = new URLSearchParams(location.search);
  for (const [param, id] of Object.entries(URL_SETTINGS)) if (params.has(param)) $(id).value = params.get(param);
  const colour = $('colour').value;
  page.userColor = colour === 'random' ? (Math.random() < 0.5 ? 'w' : 'b') : colour;
}

function main() {
  readUrlSettings();
  board = Chessground($('board'), {
    coordinates: true,
    movable: { free: false, showDests: true, events: { after: onBoardMove } },
    premovable: { enabled: false },
    draggable: { showGhost: true },
  });
  board.set({ orientation: page.userColor === 'w' ? 'white' : 'black' });
  wire();
  resetClocks();
  setPlayers();
  update();
  startEngine()
    .then(() => {
      setPlayers();
      update();
    })
    .catch((error) => {
      page.error = String(error.message || error);
      drawStatus();
    });
}

main();
