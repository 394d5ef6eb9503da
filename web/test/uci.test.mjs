// The readers of the engine's lines and of pasted text, under node.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { keepLine, parseBestmove, parseInfo, parseOption, whiteScore, whiteShare, formatScore } from '../src/uci.js';
import { readPaste } from '../src/paste.js';

test('option lines give name, type, bounds and default', () => {
  const cases = [
    ['option name Skill Level type spin default 20 min 0 max 20', { name: 'Skill Level', type: 'spin', default: '20', min: 0, max: 20 }],
    ['option name UCI_Elo type spin default 1881 min 833 max 1881', { name: 'UCI_Elo', type: 'spin', default: '1881', min: 833, max: 1881 }],
    ['option name Ponder type check default false', { name: 'Ponder', type: 'check', default: 'false' }],
    ['option name Clear Hash type button', { name: 'Clear Hash', type: 'button', default: undefined }],
  ];
  for (const [line, expected] of cases) {
    const option = parseOption(line);
    for (const [key, value] of Object.entries(expected)) assert.equal(option[key], value, `${line}: ${key}`);
  }
  assert.deepEqual(parseOption('option name Style type combo default Normal var Solid var Normal var Risky').vars, ['Solid', 'Normal', 'Risky']);
  assert.equal(parseOption('option nonsense'), null);
});

test('info lines give the figures, the score with its bound, and the line', () => {
  const info = parseInfo('info depth 12 seldepth 18 multipv 2 score cp -31 upperbound nodes 123456 nps 987654 time 125 pv e7e5 g1f3 b8c6');
  assert.deepEqual(info, {
    depth: 12, seldepth: 18, multipv: 2, score: { cp: -31, bound: 'upperbound' },
    nodes: 123456, nps: 987654, time: 125, pv: ['e7e5', 'g1f3', 'b8c6'],
  });
  assert.deepEqual(parseInfo('info depth 30 score mate -3 pv h7h8'), { depth: 30, score: { mate: -3 }, pv: ['h7h8'] });
  assert.deepEqual(parseInfo('info string refused Skill Level 21'), { string: 'refused Skill Level 21' });
  assert.equal(parseInfo('bestmove e2e4'), null);
});

test('bestmove: the move and the ponder move; no move for none', () => {
  const cases = [
    ['bestmove e2e4 ponder e7e5', { move: 'e2e4', ponder: 'e7e5' }],
    ['bestmove a7a8q', { move: 'a7a8q', ponder: undefined }],
    ['bestmove (none)', { move: null, ponder: undefined }],
    ['bestmove 0000', { move: null, ponder: undefined }],
  ];
  for (const [line, expected] of cases) assert.deepEqual(parseBestmove(line), expected, line);
});

test("scores turn to White's view; the bar leans to the side ahead", () => {
  assert.deepEqual(whiteScore({ cp: 50 }, 'b'), { cp: -50 });
  assert.deepEqual(whiteScore({ mate: 2 }, 'b'), { mate: -2 });
  assert.equal(whiteShare({ cp: 0 }), 0.5);
  assert.ok(whiteShare({ cp: 100 }) > 0.55 && whiteShare({ cp: 100 }) < 0.65);
  assert.ok(whiteShare({ cp: -300 }) < 0.3);
  assert.equal(whiteShare({ mate: -1 }), 0);
  assert.equal(whiteShare({ mate: 4 }), 1);
  assert.deepEqual([formatScore({ cp: 31 }), formatScore({ cp: -120 }), formatScore({ mate: -2 })], ['+0.31', '-1.20', '#-2']);
});

test('a pasted FEN or PGN loads; anything else says what is wrong', () => {
  const good = [
    ['r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3', 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3', 0],
    ['  7k/P7/8/8/8/8/8/K7 w - -  ', '7k/P7/8/8/8/8/8/K7 w - - 0 1', 0],
    ['1. e4 e5 2. Nf3 Nc6 *', 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', 4],
    ['[SetUp "1"]\n[FEN "7k/P7/8/8/8/8/8/K7 w - - 0 1"]\n\n1. a8=Q+ Kh7 *', '7k/P7/8/8/8/8/8/K7 w - - 0 1', 2],
  ];
  for (const [text, startFen, moves] of good) {
    const read = readPaste(text);
    assert.equal(read.error, undefined, text);
    assert.equal(read.startFen, startFen, text);
    assert.equal(read.game.history().length, moves, text);
  }
  const bad = [
    ['', /paste a FEN or a PGN/],
    ['8/8/8/8/8/8/8/8 w - - 0 1', /FEN/],
    ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1', /FEN/],
    ['k7/8/8/8/8/8/8/R6K w - - 0 1', /side not to move is in check/],
    ['1. e4 e5 2. Qh9', /PGN/],
    ['hello', /PGN/],
    ['x'.repeat(2000000), /at most/],
  ];
  for (const [text, message] of bad) {
    const read = readPaste(text);
    assert.match(read.error || '', message, text.slice(0, 40));
    assert.equal(read.game, undefined);
  }
});

test('analysis lines: one for each first move, the newer kept', () => {
  const line = (depth, ...pv) => ({ depth, pv });
  const firstMoves = (lines) => Array.from(lines, (kept) => (kept ? `${kept.pv[0]}@${kept.depth}` : '-'));
  const depth9 = [line(9, 'g8f6'), line(9, 'b8c6'), line(9, 'e7e5')];
  const cases = [
    // A new depth's first line takes the move of an older second line.
    [depth9, 0, line(10, 'b8c6', 'g1f3'), ['b8c6@10', '-', 'e7e5@9']],
    // Its second line then fills the place.
    [[line(10, 'b8c6'), undefined, line(9, 'e7e5')], 1, line(10, 'g8f6'), ['b8c6@10', 'g8f6@10', 'e7e5@9']],
    // Moves that differ stay, each in its place.
    [depth9, 0, line(10, 'g8f6', 'b1c3'), ['g8f6@10', 'b8c6@9', 'e7e5@9']],
    // A line of a place not seen yet.
    [[line(4, 'e7e5')], 2, line(4, 'd7d5'), ['e7e5@4', '-', 'd7d5@4']],
  ];
  for (const [lines, index, newer, expected] of cases) {
    const before = firstMoves(lines);
    assert.deepEqual(firstMoves(keepLine(lines, index, newer)), expected);
    assert.deepEqual(firstMoves(lines), before, 'the lines given are left as they were');
  }
});
