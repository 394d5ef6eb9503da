// Readers of the engine's UCI lines. Pure functions: the tests run them
// under node, and the page shows what they return.

// "option name Skill Level type spin default 20 min 0 max 20" ->
// {name: 'Skill Level', type: 'spin', default: '20', min: 20, max: 20, vars: []}
export function parseOption(line) {
  const match = /^option name (.+?) type (\S+)(.*)$/.exec(line);
  if (!match) return null;
  const option = { name: match[1], type: match[2], vars: [] };
  const rest = match[3];
  const field = (key) => {
    const found = new RegExp(` ${key} (.*?)(?= (?:default|min|max|var) |$)`).exec(rest);
    return found ? found[1] : undefined;
  };
  option.default = field('default');
  if (option.type === 'spin') {
    option.min = Number(field('min'));
    option.max = Number(field('max'));
  }
  for (const found of rest.matchAll(/ var (.*?)(?= var |$)/g)) option.vars.push(found[1]);
  return option;
}

const INFO_NUMBERS = ['depth', 'seldepth', 'multipv', 'nodes', 'nps', 'time', 'hashfull', 'tbhits'];

// "info depth 12 ... score cp 31 ... pv e2e4 e7e5" -> {depth: 12, score: {cp: 31}, pv: [...]}
// The score is the side to move's, as UCI sends it. Lines without a depth
// (currmove, string) come back with what they have.
export function parseInfo(line) {
  const words = line.split(/\s+/);
  if (words[0] !== 'info') return null;
  const info = {};
  for (let i = 1; i < words.length; i++) {
    const word = words[i];
    if (INFO_NUMBERS.includes(word)) {
      info[word] = Number(words[++i]);
    } else if (word === 'score') {
      const kind = words[++i];
      info.score = { [kind]: Number(words[++i]) };
      if (words[i + 1] === 'lowerbound' || words[i + 1] === 'upperbound') info.score.bound = words[++i];
    } else if (word === 'pv') {
      info.pv = words.slice(i + 1);
      break;
    } else if (word === 'string') {
      info.string = words.slice(i + 1).join(' ');
      break;
    }
  }
  return info;
}

// "bestmove e2e4 ponder e7e5" -> {move: 'e2e4', ponder: 'e7e5'}; "(none)" and "0000" are no move.
export function parseBestmove(line) {
  const words = line.split(/\s+/);
  if (words[0] !== 'bestmove') return null;
  const move = /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(words[1] || '') ? words[1] : null;
  const ponder = words[2] === 'ponder' ? words[3] : undefined;
  return { move, ponder };
}

// A score from White's point of view, for the evaluation bar and the lines.
export function whiteScore(score, sideToMove) {
  if (!score) return null;
  const sign = sideToMove === 'w' ? 1 : -1;
  if (score.mate !== undefined) return { mate: sign * score.mate };
  return { cp: sign * score.cp };
}

// "+0.31", "-1.20", "#3", "#-2".
export function formatScore(score) {
  if (!score) return '';
  if (score.mate !== undefined) return `#${score.mate}`;
  const pawns = score.cp / 100;
  return (pawns > 0 ? '+' : '') + pawns.toFixed(2);
}

// How much of the bar is White's, on a logistic curve: 0.5 at equality,
// 0.6 a pawn up, 0.88 five pawns up, so that small edges still show.
const BAR_SLOPE = 0.004;
export function whiteShare(score) {
  if (!score) return 0.5;
  if (score.mate !== undefined) return score.mate > 0 ? 1 : score.mate < 0 ? 0 : 0.5;
  return 1 / (1 + Math.exp(-BAR_SLOPE * score.cp));
}

// "12345678" -> "12.3 M"
export function formatCount(count) {
  if (count === undefined || Number.isNaN(count)) return '';
  if (count >= 1e6) return `${(count / 1e6).toFixed(1)} M`;
  if (count >= 1e3) return `${(count / 1e3).toFixed(1)} k`;
  return String(count);
}

// The analysis lines as the page keeps them, one for each first move. The
// engine sends a new depth's lines one after another, and until the last
// of them has come an older line may still begin with the move a newer one
// begins with: that older line goes, and its place fills when its own line
// of the new depth comes.
export function keepLine(lines, index, line) {
  const kept = lines.map((old, i) => (i !== index && old && old.pv[0] === line.pv[0] ? undefined : old));
  kept[index] = line;
  return kept;
}
