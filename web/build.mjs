// Builds the page into one folder that any web server can serve:
//   node build.mjs [--out DIR] [--engines DIR]
// DIR for --out: where the page goes (default: the project's build/web/).
// DIR for --engines: where the engine builds are, as wasm-single/ and wasm/
// (default: the project's build/, where the wasm presets put them).
// It bundles the scripts and styles with esbuild, copies each engine build
// it finds, and prints every file's size and gzipped size.
import { build } from 'esbuild';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const ENGINE_BUILDS = { single: 'wasm-single', threads: 'wasm' };
// The highest level: what a server that compresses would send, near enough.
const GZIP_LEVEL = 9;

function argument(name, fallback) {
  const index = process.argv.indexOf(name);
  return index >= 0 && process.argv[index + 1] ? resolve(process.argv[index + 1]) : fallback;
}

const out = argument('--out', resolve(here, '../build/web'));
const enginesDir = argument('--engines', resolve(here, '../build'));

function copyEngines() {
  const engines = {};
  for (const [kind, folder] of Object.entries(ENGINE_BUILDS)) {
    const from = join(enginesDir, folder);
    if (!existsSync(join(from, 'ostrel.js'))) continue;
    const to = join(out, 'engine', folder);
    mkdirSync(to, { recursive: true });
    for (const file of readdirSync(from).filter((name) => name.startsWith('ostrel.')))
      copyFileSync(join(from, file), join(to, file));
    engines[kind] = `engine/${folder}/ostrel.js`;
  }
  return engines;
}

function sizes(dir) {
  const rows = [];
  for (const name of readdirSync(dir, { recursive: true })) {
    const path = join(dir, name);
    if (!statSync(path).isFile()) continue;
    const data = readFileSync(path);
    rows.push({ file: relative(dir, path), bytes: data.length, gzip: gzipSync(data, { level: GZIP_LEVEL }).length });
  }
  return rows.sort((a, b) => a.file.localeCompare(b.file));
}

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });
const engines = copyEngines();
if (!Object.keys(engines).length) console.warn(`no engine build in ${enginesDir}/wasm-single or wasm: the page will say so`);

await build({
  entryPoints: [join(here, 'src/main.js')],
  bundle: true,
  minify: true,
  format: 'esm',
  target: 'es2020',
  outfile: join(out, 'app.js'),
  define: { __ENGINES__: JSON.stringify(engines) },
  legalComments: 'eof',
  logLevel: 'warning',
});
await build({
  stdin: {
    contents: ['base', 'brown', 'cburnett'].map((name) => `@import "chessground/assets/chessground.${name}.css";`).join('\n') +
      '\n@import "./style.css";',
    resolveDir: here,
    loader: 'css',
  },
  bundle: true,
  minify: true,
  outfile: join(out, 'app.css'),
  logLevel: 'warning',
});
copyFileSync(join(here, 'index.html'), join(out, 'index.html'));
copyFileSync(join(here, 'LICENSES.txt'), join(out, 'LICENSES.txt'));

const rows = sizes(out);
const page = rows.filter((row) => !row.file.startsWith('engine'));
const total = (list, key) => list.reduce((sum, row) => sum + row[key], 0);
for (const row of rows) console.log(`${String(row.bytes).padStart(9)} ${String(row.gzip).padStart(9)} gzip  ${row.file}`);
console.log(`${String(total(page, 'bytes')).padStart(9)} ${String(total(page, 'gzip')).padStart(9)} gzip  the page without the engine`);
console.log(`built ${out} with the engine builds: ${Object.keys(engines).join(', ') || 'none'}`);
writeFileSync(join(out, 'sizes.json'), JSON.stringify({ engines, rows }, null, 1));
