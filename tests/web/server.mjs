// A static server for the built page, for the tests and for trying the game
// by hand (README): on 127.0.0.1 and a port the system picks unless told,
// so parallel runs never collide.
//
// It serves files inside its folder only (no path, encoded or not, and no
// link reaches outside it), answers a malformed request with 400, and sends
// the build's Brotli or gzip copy of a file (NAME.br, NAME.gz) to a browser
// that takes it. Files whose names carry their content's hash may be kept
// for a year; the page, the worker and the manifest are checked every time.
//
// Pacing, for measuring a phone's first visit: every response waits the
// link's latency, and all of them share one link of so many bytes a second,
// the service worker's downloads included (which a browser's own throttling
// leaves alone).
//
//   node tests/web/server.mjs [FOLDER] [--host H] [--port P] [--rate BYTES_PER_SECOND] [--latency MS]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.pack': 'application/octet-stream', '.png': 'image/png',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
};
const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;
const CHUNK = 16384;

// One link that every response shares: a queue of chunks sent at `rate`.
function makeLink(rate) {
  let freeAt = 0;
  return (bytes) => {
    const now = Date.now();
    const start = Math.max(now, freeAt);
    freeAt = start + (bytes * 1000) / rate;
    return new Promise((resolve) => setTimeout(resolve, freeAt - now));
  };
}

function sendPaced(res, body, link) {
  let at = 0;
  const next = () => {
    if (at >= body.length || res.destroyed) {
      res.end();
      return;
    }
    const part = body.subarray(at, at + CHUNK);
    at += part.length;
    link(part.length).then(() => {
      if (res.destroyed) return;
      res.write(part);
      next();
    });
  };
  next();
}

// The copy the browser takes, best first: Brotli, then gzip.
function encodingFor(req, file) {
  const taken = new Set();
  for (const part of String(req.headers['accept-encoding'] || '').split(',')) {
    const [token, ...params] = part.trim().split(';').map((x) => x.trim());
    const q = params.find((p) => p.startsWith('q='));
    if (token && !(q && Number(q.slice(2)) === 0)) taken.add(token);
  }
  for (const [token, ext] of [['br', '.br'], ['gzip', '.gz']])
    if (taken.has(token) && fs.existsSync(file + ext)) return {token, file: file + ext};
  return null;
}

// Serves `root`; resolves to {url, close(), requests} once listening.
// `requests` holds {path, status, bytes, encoding} for every answer.
export function serve(root, {host = '127.0.0.1', port = 0, rate = 0, latency = 0} = {}) {
  const base = fs.realpathSync(path.resolve(root));
  const link = rate > 0 ? makeLink(rate) : null;
  const requests = [];
  const answer = (req, res, status, headers, body, encoding, name) => {
    requests.push({path: name, status, bytes: body.length, encoding: encoding || null});
    res.writeHead(status, {...headers, 'Content-Length': body.length});
    if (req.method === 'HEAD') return res.end();
    if (link) sendPaced(res, body, link);
    else res.end(body);
  };
  const refuse = (req, res, status, name) =>
    answer(req, res, status, {'Content-Type': 'text/plain'}, Buffer.from(`${status}\n`), null, name);

  const server = http.createServer((req, res) => {
    const respond = () => {
      let name;
      try {
        name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
      } catch {
        return refuse(req, res, 400, req.url);
      }
      if (req.method !== 'GET' && req.method !== 'HEAD') return refuse(req, res, 405, name);
      if (name.includes('\0')) return refuse(req, res, 400, name);
      let file = path.resolve(base, '.' + path.posix.normalize('/' + name));
      const inside = (p) => p === base || p.startsWith(base + path.sep);
      if (!inside(file)) return refuse(req, res, 404, name);
      try {
        file = fs.realpathSync(file);
        if (!inside(file)) return refuse(req, res, 404, name);
        if (fs.statSync(file).isDirectory()) file = fs.realpathSync(path.join(file, 'index.html'));
        if (!inside(file) || !fs.statSync(file).isFile()) return refuse(req, res, 404, name);
      } catch {
        return refuse(req, res, 404, name);
      }
      const encoded = encodingFor(req, file);
      const body = fs.readFileSync(encoded ? encoded.file : file);
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': HASHED.test(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
        'Vary': 'Accept-Encoding',
      };
      if (encoded) headers['Content-Encoding'] = encoded.token;
      answer(req, res, 200, headers, body, encoded && encoded.token, name);
    };
    if (latency > 0) setTimeout(respond, latency);
    else respond();
  });
  const sockets = new Set();
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  server.on('clientError', (e, socket) => socket.destroy());
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const {port: bound} = server.address();
      resolve({
        url: `http://${host.includes(':') ? `[${host}]` : host}:${bound}/`,
        requests,
        close: () => new Promise((done) => {
          for (const s of sockets) s.destroy();
          server.close(() => done());
        }),
      });
    });
  });
}

// Run directly: serve a folder until stopped (for trying the page by hand).
if (process.argv[1] && path.resolve(process.argv[1]) === new URL(import.meta.url).pathname) {
  const options = {};
  let root = 'build/web';
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; ++i) {
    const flag = {'--host': 'host', '--port': 'port', '--rate': 'rate', '--latency': 'latency'}[argv[i]];
    if (flag && i + 1 < argv.length) options[flag] = flag === 'host' ? argv[++i] : Number(argv[++i]);
    else if (!argv[i].startsWith('--')) root = argv[i];
    else {
      console.error('usage: node tests/web/server.mjs [FOLDER] [--host H] [--port P] [--rate BYTES_PER_SECOND] [--latency MS]');
      process.exit(2);
    }
  }
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`server: no web build in ${root} (scripts/web/build.sh)`);
    process.exit(1);
  }
  serve(root, options).then((s) => console.log(`serving ${root} at ${s.url}`), (e) => {
    console.error(`server: ${e.message}`);
    process.exit(1);
  });
}
