// What a user pasted: a FEN (four fields or six) or a PGN, read into a
// game, or what is wrong with it. Never throws, so a bad paste cannot
// break the page.
import { Chess, validateFen } from 'chess.js';

export const MAX_PASTE_CHARS = 1000000;

// A king that could be taken: the FEN came from no game, and an engine
// would be asked to search a position without rules.
function sideNotToMoveInCheck(fen) {
  const fields = fen.split(' ');
  fields[1] = fields[1] === 'w' ? 'b' : 'w';
  fields[3] = '-';
  try {
    return new Chess(fields.join(' ')).inCheck();
  } catch {
    return false;
  }
}

export function readPaste(text) {
  const trimmed = text.trim();
  if (!trimmed) return { error: 'paste a FEN or a PGN first' };
  if (trimmed.length > MAX_PASTE_CHARS) return { error: `that is ${trimmed.length} characters; at most ${MAX_PASTE_CHARS} are read` };
  const fields = trimmed.split(/\s+/);
  const looksLikeFen = !trimmed.includes('\n') && !trimmed.startsWith('[') && fields[0].split('/').length === 8;
  if (looksLikeFen) {
    const fen = fields.length === 4 ? `${trimmed} 0 1` : trimmed;
    const check = validateFen(fen);
    if (!check.ok) return { error: `not a FEN that can be played: ${check.error}` };
    if (sideNotToMoveInCheck(fen)) return { error: 'not a FEN that can be played: the side not to move is in check' };
    return { game: new Chess(fen), startFen: fen };
  }
  const game = new Chess();
  try {
    game.loadPgn(trimmed, { strict: false });
  } catch (error) {
    return { error: `not a PGN that can be read: ${String(error.message || error).split('\n')[0]}` };
  }
  const first = game.history({ verbose: true })[0];
  return { game, startFen: first ? first.before : game.fen() };
}

