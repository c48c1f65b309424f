// The service worker's rules, in every order of events a real browser makes
// hard to stage: web/sw.js itself, run in a context whose caches and network
// are doubles the test controls and records.
import assert from 'node:assert/strict';
import {createHash, webcrypto} from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';
import vm from 'node:vm';

const SOURCE = fs.readFileSync(path.join(import.meta.dirname, '../../web/sw.js'), 'utf8');
const SCOPE = 'https://game.example/play/';
const sha = (text) => createHash('sha256').update(text).digest('hex');

// A build of a few files, each file's bytes its own name and version.
function makeBuild(version) {
  const names = ['index.html', 'dressup.aaa.js', 'dressup.aaa.wasm', 'title-1.bbb.pack', 'rest-1.bbb.pack',
                 'title-2.ccc.pack', 'rest-2.ccc.pack', 'icon-192.png'];
  const bytes = Object.fromEntries(names.map((n) => [n, `${n} of ${version}`]));
  return {version, bytes, hashes: Object.fromEntries(names.map((n) => [n, sha(bytes[n])])),
          packs: {'1': ['title-1.bbb.pack', 'rest-1.bbb.pack'], '2': ['title-2.ccc.pack', 'rest-2.ccc.pack']}};
}

class FakeCache {
  constructor() { this.entries = new Map(); }
  key(r) { return new URL(typeof r === 'string' ? r : r.url, SCOPE).href; }
  async match(r) { const e = this.entries.get(this.key(r)); return e ? new Response(e) : undefined; }
  async put(r, response) { this.entries.set(this.key(r), Buffer.from(await response.arrayBuffer()).toString()); }
  async keys() { return [...this.entries.keys()].map((url) => ({url})); }
}

// The worker of `build`, with `cached` (cache name -> {file: text}) kept
// before it runs, and a network that answers `http` (the HTTP cache's
// copies) and `network` (the server's) by file name.
function startWorker(build, {cached = {}, http = {}, network = build.bytes} = {}) {
  const stores = new Map(Object.entries(cached).map(([name, files]) => {
    const c = new FakeCache();
    for (const [f, text] of Object.entries(files)) c.entries.set(c.key(f), text);
    return [name, c];
  }));
  const fetched = [];
  const handlers = {};
  const caches = {
    open: async (n) => { if (!stores.has(n)) stores.set(n, new FakeCache()); return stores.get(n); },
    keys: async () => [...stores.keys()],
    delete: async (n) => stores.delete(n),
  };
  const fetch = async (request, init = {}) => {
    const name = new URL(typeof request === 'string' ? request : request.url, SCOPE).pathname.slice('/play/'.length);
    fetched.push([name, init.cache || 'default']);
    if (init.cache === 'only-if-cached') {
      if (!(name in http)) throw new TypeError('Failed to fetch');
      return new Response(http[name]);
    }
    const text = network[name];
    return text === undefined ? new Response('gone', {status: 404}) : new Response(text);
  };
  const self = {
    addEventListener: (type, f) => { handlers[type] = f; },
    registration: {scope: SCOPE},
    location: new URL('sw.js', SCOPE),
    skipWaiting: async () => {},
    clients: {claim: async () => {}},
  };
  const source = SOURCE.replace('__VERSION__', build.version).replace('__HASHES__', JSON.stringify(build.hashes))
    .replace('__PACKS__', JSON.stringify(build.packs));
  vm.runInNewContext(source, {self, caches, fetch, crypto: webcrypto, Response, URL, Promise, Object, Array,
                              Uint8Array, Error, console});
  const run = async (type, event) => {
    let waited = Promise.resolve();
    handlers[type]({...event, waitUntil: (p) => { waited = p; }, respondWith: (p) => { event.answer = p; }});
    return waited;
  };
  return {stores, fetched, run, cache: () => stores.get('dressup-' + build.version)};
}

const fileOf = async (store, name) => store && (await store.match(name))?.text();

describe('the service worker', () => {
  test('keeps what the page kept and downloads only what the page did not', async () => {
    const build = makeBuild('v2');
    const pageKept = Object.fromEntries(['dressup.aaa.js', 'dressup.aaa.wasm', ...build.packs['2']]
      .map((n) => [n, build.bytes[n]]));
    // The visit named the page by its folder: the HTTP cache holds it under that name.
    const w = startWorker(build, {cached: {'dressup-v2': pageKept}, http: {'': build.bytes['index.html']}});
    await w.run('install', {});
    // The page itself came from the browser's HTTP cache; nothing from the network, and no icon.
    assert.deepEqual(w.fetched, [['', 'only-if-cached']]);
    for (const n of [...Object.keys(pageKept), 'index.html']) assert.equal(await fileOf(w.cache(), n), build.bytes[n]);
    assert.equal(await fileOf(w.cache(), 'title-1.bbb.pack'), undefined, 'the pack the page did not take stays out');
  });

  test('a deploy during the install fails it and leaves no cache behind', async () => {
    const build = makeBuild('v1');
    const deployed = makeBuild('v2').bytes;
    const w = startWorker(build, {http: {}, network: {...build.bytes, 'index.html': deployed['index.html']}});
    await assert.rejects(w.run('install', {}), /index\.html is not the file of version v1/);
    assert.equal(w.cache(), undefined, 'no cache named for v1 holds the new page');
  });

  test('a file gone from the server fails the install and leaves no cache behind', async () => {
    const build = makeBuild('v1');
    const {['rest-1.bbb.pack']: gone, ...left} = build.bytes;
    const w = startWorker(build, {network: left});
    await assert.rejects(w.run('install', {}), /rest-1\.bbb\.pack: the server said 404/);
    assert.equal(w.cache(), undefined);
  });

  test('a damaged copy, kept or in the HTTP cache, is downloaded again', async () => {
    const build = makeBuild('v1');
    const w = startWorker(build, {cached: {'dressup-v1': {'dressup.aaa.js': 'cut'}},
                                  http: {'dressup.aaa.wasm': 'damaged'}});
    await w.run('install', {});
    assert.equal(await fileOf(w.cache(), 'dressup.aaa.js'), build.bytes['dressup.aaa.js']);
    assert.equal(await fileOf(w.cache(), 'dressup.aaa.wasm'), build.bytes['dressup.aaa.wasm']);
    assert.deepEqual(w.fetched.filter(([n]) => n === 'dressup.aaa.wasm'),
                     [['dressup.aaa.wasm', 'only-if-cached'], ['dressup.aaa.wasm', 'reload']]);
  });

  test('a new version keeps the pack the last one kept, and takes over from it', async () => {
    const old = makeBuild('v1'), build = makeBuild('v2');
    const w = startWorker(build, {cached: {'dressup-v1': {[old.packs['2'][0]]: 'old', 'other-cache': 'x'}}});
    await w.run('install', {});
    assert.equal(await fileOf(w.cache(), 'title-2.ccc.pack'), build.bytes['title-2.ccc.pack']);
    assert.equal(await fileOf(w.cache(), 'title-1.bbb.pack'), undefined);
    await w.run('activate', {});
    assert.deepEqual([...w.stores.keys()], ['dressup-v2']);
  });

  test('answers only the game\'s own page and files', async () => {
    const build = makeBuild('v1');
    const w = startWorker(build);
    await w.run('install', {});
    const cases = [
      {url: SCOPE, mode: 'navigate', file: 'index.html'},
      {url: SCOPE + 'index.html?from=home', mode: 'navigate', file: 'index.html'},
      {url: SCOPE + 'a/b/c', mode: 'navigate', file: null},
      {url: SCOPE + 'dressup.aaa.wasm', mode: 'cors', file: 'dressup.aaa.wasm'},
      {url: SCOPE + 'elsewhere.js', mode: 'cors', file: null},
      {url: SCOPE + 'icon-192.png', mode: 'no-cors', file: 'icon-192.png'},
      {url: 'https://game.example/other/', mode: 'navigate', file: null},
      {url: 'https://cdn.example/play/dressup.aaa.wasm', mode: 'cors', file: null},
    ];
    for (const c of cases) {
      const event = {request: {method: 'GET', url: c.url, mode: c.mode}};
      await w.run('fetch', event);
      if (!c.file) {
        assert.equal(event.answer, undefined, c.url);
        continue;
      }
      assert.equal(await (await event.answer).text(), build.bytes[c.file], c.url);
    }
    await new Promise((r) => setTimeout(r, 10));
    assert.equal(await fileOf(w.cache(), 'icon-192.png'), build.bytes['icon-192.png'], 'an icon is kept once it passes');
  });
});
