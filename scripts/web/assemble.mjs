// Puts the web version together in one folder: the page, its code and pack
// under names that carry their content's hash, the manifest, the icons and
// the service worker with the list of files and the build's version.
//   node assemble.mjs --root REPO --code DIR --icons DIR --out DIR
import {createHash} from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const k of ['root', 'code', 'icons', 'out']) {
  if (!args[k]) {
    console.error(`assemble: --${k} is missing`);
    process.exit(2);
  }
}
const web = path.join(args.root, 'web');
const hash = (bytes) => createHash('sha256').update(bytes).digest('hex');

fs.rmSync(args.out, {recursive: true, force: true});
fs.mkdirSync(args.out, {recursive: true});
const sizes = {};
function put(name, bytes) {
  fs.writeFileSync(path.join(args.out, name), bytes);
  sizes[name] = bytes.length;
  return name;
}
function hashed(from, base, ext) {
  const bytes = fs.readFileSync(from);
  return put(`${base}.${hash(bytes).slice(0, 12)}${ext}`, bytes);
}

const code = hashed(path.join(args.code, 'dressup.js'), 'dressup', '.js');
const wasm = hashed(path.join(args.code, 'dressup.wasm'), 'dressup', '.wasm');
const data = hashed(path.join(args.code, 'dressup.data'), 'dressup', '.data');
const script = hashed(path.join(web, 'page.js'), 'page', '.js');
const style = hashed(path.join(web, 'page.css'), 'page', '.css');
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

const buildInfo = {code, wasm, data, files: {[code]: sizes[code], [wasm]: sizes[wasm], [data]: sizes[data]}};
let page = fs.readFileSync(path.join(web, 'index.html'), 'utf8');
page = page.replace(/\/\*BUILD\*\/.*\/\*BUILD\*\//, JSON.stringify(buildInfo))
           .replace('href="page.css"', `href="${style}"`)
           .replace('src="page.js"', `src="${script}"`);
put('index.html', Buffer.from(page));

const names = Object.keys(sizes).sort();
const version = hash(names.map((n) => n + ':' + hash(fs.readFileSync(path.join(args.out, n)))).join('\n')).slice(0, 16);
const worker = fs.readFileSync(path.join(web, 'sw.js'), 'utf8')
  .replace('__VERSION__', version)
  .replace('__FILES__', JSON.stringify(names));
put('sw.js', Buffer.from(worker));
fs.writeFileSync(path.join(args.out, 'build.json'), JSON.stringify({version, ...buildInfo}, null, 1) + '\n');
console.log(`assemble: ${names.length + 1} files, version ${version}, in ${args.out}`);
