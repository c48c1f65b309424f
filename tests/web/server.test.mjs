// The test server, as hostile requests and a phone's browser meet it: files
// inside its folder only, bad requests answered, compressed copies sent.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import zlib from 'node:zlib';

import {serve} from './server.mjs';

let dir, server;
before(async () => {
  // A folder beside a sibling whose name starts the same, as build/web and build/web-build do.
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-server-'));
  fs.mkdirSync(path.join(dir, 'web'));
  fs.mkdirSync(path.join(dir, 'web-build'));
  fs.writeFileSync(path.join(dir, 'web-build', 'CMakeCache.txt'), 'secret');
  fs.writeFileSync(path.join(dir, 'outside.txt'), 'secret');
  fs.writeFileSync(path.join(dir, 'web', 'index.html'), '<title>page</title>');
  const code = Buffer.from('console.log("the game");'.repeat(200));
  fs.writeFileSync(path.join(dir, 'web', 'dressup.0123456789ab.js'), code);
  fs.writeFileSync(path.join(dir, 'web', 'dressup.0123456789ab.js.br'), zlib.brotliCompressSync(code));
  fs.writeFileSync(path.join(dir, 'web', 'dressup.0123456789ab.js.gz'), zlib.gzipSync(code));
  fs.symlinkSync(path.join(dir, 'outside.txt'), path.join(dir, 'web', 'link.txt'));
  // Given as a relative path, as the README writes it.
  server = await serve(path.relative(process.cwd(), path.join(dir, 'web')));
});
after(async () => {
  await server?.close();
  fs.rmSync(dir, {recursive: true, force: true});
});

// A raw request, so that the path reaches the server exactly as written.
function get(rawPath, headers = {}) {
  const url = new URL(server.url);
  return new Promise((resolve, reject) => {
    const req = http.request({host: url.hostname, port: url.port, path: rawPath, headers}, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks)}));
    });
    req.on('error', reject);
    req.end();
  });
}

describe('the test server', () => {
  test('serves its folder given as a relative path, the page at its root', async () => {
    const r = await get('/');
    assert.equal(r.status, 200);
    assert.equal(r.body.toString(), '<title>page</title>');
    assert.equal(r.headers['cache-control'], 'no-cache');
  });

  test('never serves a file outside its folder, however the path is written', async () => {
    for (const p of ['/..%2fweb-build/CMakeCache.txt', '/../outside.txt', '/%2e%2e/outside.txt',
                     '/..%5coutside.txt', '/link.txt', '/web/../../outside.txt']) {
      const r = await get(p);
      assert.notEqual(r.status, 200, p);
      assert.ok(!r.body.toString().includes('secret'), p);
    }
  });

  test('answers a malformed request with 400 and goes on serving', async () => {
    for (const p of ['/%E0%A4%A', '/%', '/a%00b']) assert.equal((await get(p)).status, 400, p);
    assert.equal((await get('/')).status, 200);
  });

  test('sends the Brotli or gzip copy to a browser that takes it, and the file itself otherwise', async () => {
    const plain = fs.readFileSync(path.join(dir, 'web', 'dressup.0123456789ab.js'));
    const cases = [
      {accept: 'gzip, deflate, br', encoding: 'br', decode: zlib.brotliDecompressSync},
      {accept: 'gzip', encoding: 'gzip', decode: zlib.gunzipSync},
      {accept: 'br;q=0, gzip', encoding: 'gzip', decode: zlib.gunzipSync},
      {accept: '', encoding: undefined, decode: (b) => b},
    ];
    for (const c of cases) {
      const r = await get('/dressup.0123456789ab.js', {'accept-encoding': c.accept});
      assert.equal(r.status, 200, c.accept);
      assert.equal(r.headers['content-encoding'], c.encoding, c.accept);
      assert.equal(r.headers.vary, 'Accept-Encoding');
      assert.ok(c.decode(r.body).equals(plain), c.accept);
      assert.match(r.headers['cache-control'], /immutable/, 'a hashed name never changes');
    }
  });
});
