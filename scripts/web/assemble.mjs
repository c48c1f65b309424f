// Puts the web version together in one folder: the page, its code, the
// asset packs cut into bundles, the manifest, the icons and the service
// worker, every file but the page and the worker under a name that carries
// its content's hash.
//   node assemble.mjs --root REPO --code DIR --icons DIR --pack DIR --double DIR --order FILE --out DIR
//
// The packs: the ordinary pack (--pack, pictures and sounds) and the double
// pack (--double, pictures at twice the pixels). The page takes one of them
// by the screen's size, in two bundles: what the title screen shows, then
// the rest in the order a player meets it (--order, from build/packorder).
// Pictures missing from the double pack, and every sound, come from the
// ordinary one. The page learns each file's place, size, pixel size and
// checksum from the build's description written into index.html.
//
// Files a server may compress get gzip and Brotli copies beside them
// (NAME.gz, NAME.br), when those are smaller.
import {createHash} from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const k of ['root', 'code', 'icons', 'pack', 'double', 'order', 'out']) {
  if (!args[k]) {
    console.error(`assemble: --${k} is missing`);
    process.exit(2);
  }
}
const web = path.join(args.root, 'web');
const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// FNV-1a over the bytes: what the page checks each file against as it
// arrives (a damaged download, not an attacker: the files come from our
// own server or cache).
function checksum(bytes) {
  let h = 0x811c9dc5;
  for (let i = 0; i < bytes.length; ++i) h = Math.imul(h ^ bytes[i], 0x01000193);
  return h >>> 0;
}

function pngSize(bytes) {
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (bytes.length < 24 || !bytes.subarray(0, 8).equals(signature) || bytes.toString('latin1', 12, 16) !== 'IHDR')
    return [0, 0];
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

fs.rmSync(args.out, {recursive: true, force: true});
fs.mkdirSync(args.out, {recursive: true});
const written = new Map();  // name -> bytes
function put(name, bytes) {
  fs.writeFileSync(path.join(args.out, name), bytes);
  written.set(name, bytes);
  return name;
}
function hashedName(base, ext, bytes) { return `${base}.${sha256(bytes).slice(0, 12)}${ext}`; }
function hashed(from, base, ext) {
  const bytes = fs.readFileSync(from);
  return put(hashedName(base, ext, bytes), bytes);
}

const code = hashed(path.join(args.code, 'dressup.js'), 'dressup', '.js');
const wasm = hashed(path.join(args.code, 'dressup.wasm'), 'dressup', '.wasm');
// The page's own script and style are written into the page: on a visit
// the worker answers, each was a round trip to the worker that the page's
// start waited behind (50-60 ms at 4x CPU slowdown), and on a first one a
// round trip to the server.
function inlined(name, closing) {
  const text = fs.readFileSync(path.join(web, name), 'utf8');
  if (text.toLowerCase().includes(closing) || text.includes('<!--')) {
    console.error(`assemble: web/${name} holds "${closing}" or "<!--" and cannot be written into the page`);
    process.exit(1);
  }
  return text;
}
const script = inlined('page.js', '</script');
const style = inlined('page.css', '</style');
put('manifest.webmanifest', fs.readFileSync(path.join(web, 'manifest.webmanifest')));
for (const [from, to] of [['web-icon-192.png', 'icon-192.png'], ['web-icon-512.png', 'icon-512.png'],
                          ['web-icon-maskable-512.png', 'icon-maskable-512.png']]) {
  const file = path.join(args.icons, from);
  if (!fs.existsSync(file)) {
    console.error(`assemble: the icon ${file} is missing (the asset generator makes it)`);
    process.exit(1);
  }
  put(to, fs.readFileSync(file));
}

// --- the packs ---

const order = fs.readFileSync(args.order, 'utf8').split('\n').filter(Boolean).map((l) => l.split(' '));
const listed = new Set(order.map(([, name]) => name));
for (const name of fs.readdirSync(args.pack)) {
  if (fs.statSync(path.join(args.pack, name)).isFile() && !listed.has(name)) {
    console.error(`assemble: ${name} of the pack is not in the order ${args.order} (run build/packorder again)`);
    process.exit(1);
  }
}

// One pack as the page takes it: two bundles and the place of each file.
function bundlePack(id, pictureFolder, engineFolder) {
  const bundles = [], files = [];
  for (const group of ['title', 'rest']) {
    const parts = [];
    let at = 0;
    for (const [g, name] of order) {
      if (g !== group) continue;
      const picture = name.endsWith('.png');
      const twin = picture && pictureFolder && fs.existsSync(path.join(pictureFolder, name));
      const bytes = fs.readFileSync(path.join(twin ? pictureFolder : args.pack, name));
      const [width, height] = picture ? pngSize(bytes) : [0, 0];
      files.push([`${twin ? engineFolder : '/assets'}/${name}`, bundles.length, at, bytes.length, width, height,
                  checksum(bytes)]);
      parts.push(bytes);
      at += bytes.length;
    }
    const bytes = Buffer.concat(parts);
    bundles.push([put(hashedName(`${group}-${id}`, '.pack', bytes), bytes), bytes.length]);
  }
  return {bundles, files};
}
const packs = {'1': bundlePack('1', null, null), '2': bundlePack('2', args.double, '/assets-2x')};

// The build's version: every file the page may fetch, the templates of the
// page and the worker, and what is written into the page. The page keeps
// what it downloads under it.
const templates = ['index.html', 'sw.js', 'page.js', 'page.css'].map((n) => fs.readFileSync(path.join(web, n)));
const version = sha256(Buffer.concat([...[...written.keys()].sort().map((n) => Buffer.from(n + sha256(written.get(n)))),
                                      ...templates])).slice(0, 16);

const sums = {};
for (const [name, bytes] of written) sums[name] = checksum(bytes);
const buildInfo = {version, code, wasm, files: Object.fromEntries([...written].map(([n, b]) => [n, b.length])),
                   sums, packs};
// The tab's icon is part of the page: no request of its own, which the
// browser would make outside the worker on a first visit and again offline.
const tabIcon = fs.readFileSync(path.join(args.icons, 'web-icon-48.png')).toString('base64');
let page = fs.readFileSync(path.join(web, 'index.html'), 'utf8');
page = page.replace(/\/\*BUILD\*\/.*\/\*BUILD\*\//, () => JSON.stringify(buildInfo))
           .replace('<link rel="icon" href="icon-192.png">', `<link rel="icon" href="data:image/png;base64,${tabIcon}">`)
           .replace('<link rel="stylesheet" href="page.css">', () => `<style>\n${style}</style>`)
           .replace('<script src="page.js" onerror="dressupPageFailed()"></script>', () => `<script>\n${script}</script>`);
if (!page.includes(script) || !page.includes(style)) {
  console.error('assemble: web/index.html no longer names page.js and page.css as this script expects');
  process.exit(1);
}
put('index.html', Buffer.from(page));

// The worker checks every file it keeps against these hashes, the page too.
const hashes = Object.fromEntries([...written].sort(([a], [b]) => (a < b ? -1 : 1)).map(([n, b]) => [n, sha256(b)]));
const worker = fs.readFileSync(path.join(web, 'sw.js'), 'utf8')
  .replace('__VERSION__', version)
  .replace('__HASHES__', JSON.stringify(hashes))
  .replace('__PACKS__', JSON.stringify(Object.fromEntries(Object.entries(packs).map(([id, p]) => [id, p.bundles.map(([n]) => n)]))));
put('sw.js', Buffer.from(worker));
fs.writeFileSync(path.join(args.out, 'build.json'), JSON.stringify({...buildInfo, hashes}, null, 1) + '\n');

// --- compressed copies ---

let compressed = 0;
for (const [name, bytes] of written) {
  if (/\.png$/.test(name)) continue;  // already compressed
  const copies = {
    gz: zlib.gzipSync(bytes, {level: 9}),
    br: zlib.brotliCompressSync(bytes, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                  [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length}}),
  };
  for (const [ext, copy] of Object.entries(copies)) {
    // Worth a server's choice only when it saves a few percent.
    if (copy.length > bytes.length * 0.97) continue;
    fs.writeFileSync(path.join(args.out, `${name}.${ext}`), copy);
    ++compressed;
  }
}
console.log(`assemble: ${written.size} files (${compressed} compressed copies), version ${version}, in ${args.out}`);
