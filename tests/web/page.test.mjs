// The page around the game: its size rules, its messages, sound on the first
// touch, Back, a hidden tab, the store link, and play with no network.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import * as h from './harness.mjs';

const TITLE_PLAY = [480, 558];
const TITLE_STORE = [700, 954];
const NEUTRAL = [384, 300];  // the title's sky: a press that starts nothing

// The built page, and where its own script (written into it) starts.
const builtPage = () => fs.readFileSync(path.join(h.WEB_DIR, 'index.html'), 'utf8');
const pageScriptAt = (html) => html.indexOf('window.dressupPageStarted = true;');

const shared = h.shareBrowserAndServer();

function waitForConsole(page, pattern, timeout = 30000) {
  return page.waitForEvent('console', {predicate: (m) => pattern.test(m.text()), timeout});
}

async function canvasLayout(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
    return {buffer: [c.width, c.height], css: [r.width, r.height], at: [r.left, r.top]};
  });
}

describe('the visible size', () => {
  // Viewport, device pixel ratio, then the canvas's CSS box and drawing buffer.
  const cases = [
    {name: 'a phone taller than 9:16 is capped at 9:16, centred above the banner strip',
     viewport: [390, 844], ratio: 1, css: [390, 693], at: [0, 50], buffer: [390, 693]},
    {name: 'a tablet fills the viewport less the banner strip',
     viewport: [768, 1024], ratio: 1, css: [768, 974], at: [0, 0], buffer: [768, 974]},
    {name: 'a landscape window shows a centred portrait column',
     viewport: [1024, 768], ratio: 1, css: [539, 718], at: [242, 0], buffer: [539, 718]},
    {name: 'a device pixel ratio over 2 counts as 2',
     viewport: [390, 844], ratio: 3, css: [390, 693], at: [0, 50], buffer: [780, 1386]},
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const context = await shared.browser.newContext({viewport: {width: c.viewport[0], height: c.viewport[1]},
                                                deviceScaleFactor: c.ratio, hasTouch: true});
      // Every size the drawing buffer is given.
      await context.addInitScript(() => {
        window.__bufferSizes = [];
        for (const side of ['width', 'height']) {
          const own = Object.getOwnPropertyDescriptor(HTMLCanvasElement.prototype, side);
          Object.defineProperty(HTMLCanvasElement.prototype, side, {
            get: own.get, configurable: true,
            set(v) { window.__bufferSizes.push(side + ' ' + v); own.set.call(this, v); },
          });
        }
      });
      const page = await context.newPage();
      await page.goto(shared.server.url);
      await h.waitForTitle(page);
      assert.deepEqual(await page.evaluate(() => window.__bufferSizes), ['width ' + c.buffer[0], 'height ' + c.buffer[1]],
                       'the drawing buffer is made once, at its size: the game\'s start does not remake it');
      const layout = await canvasLayout(page);
      assert.deepEqual(layout.css, c.css);
      assert.deepEqual(layout.at, c.at);
      assert.deepEqual(layout.buffer, c.buffer);
      const dump = await h.sceneDump(page);
      assert.deepEqual(dump.visibleSize, c.buffer, 'the game sees the drawing buffer as its visible size');
      await context.close();
    });
  }

  test('a rotation later rescales the canvas without rebuilding the game, and touches still land', async () => {
    const {context, page} = await h.openPage(shared.browser, 'phone');
    await page.goto(shared.server.url);
    await h.waitForTitle(page);
    await h.frames(page, 120);  // Play between its bounces, as the tour taps it
    await page.setViewportSize({width: 844, height: 390});
    await h.frames(page, 5);
    const layout = await canvasLayout(page);
    assert.deepEqual(layout.buffer, [390, 693], 'the drawing buffer keeps its launch size');
    assert.ok(Math.abs(layout.css[0] / layout.css[1] - 390 / 693) < 0.01, 'the canvas keeps its shape');
    assert.ok(layout.css[1] <= 340, 'the canvas fits the landscape window above the strip');
    const dump = await h.sceneDump(page);
    assert.deepEqual(dump.visibleSize, [390, 693]);
    assert.equal(h.screenOf(dump), 'HelloWorld');
    await h.tapView(page, TITLE_PLAY);
    await h.waitForScreen(page, 'Selection');
    await context.close();
  });

  test('the mouse plays too', async () => {
    const context = await shared.browser.newContext({viewport: {width: 768, height: 1024}, deviceScaleFactor: 1});
    const page = await context.newPage();
    await page.goto(shared.server.url);
    await h.waitForTitle(page);
    await h.frames(page, 120);
    const p = h.pagePoint(await h.canvasBox(page), TITLE_PLAY);
    await page.mouse.click(p.x, p.y);
    await h.waitForScreen(page, 'Selection');
    await context.close();
  });
});

describe('the drawing context', () => {
  // The page's WebGL check makes the game's own context: every request for
  // one asks for it on the game's canvas with the same attributes, so the
  // engine is handed what it asked for, and no second context is made.
  test('one WebGL context is made, on the game\'s canvas, with the attributes the engine asks for', async () => {
    const {context, page} = await h.openPage(shared.browser, 'phone', {init: [() => {
      window.__contexts = [];
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, attributes) {
        window.__contexts.push({canvas: this.id, type, attributes: attributes ? {...attributes} : null});
        return get.call(this, type, attributes);
      };
    }]});
    await page.goto(shared.server.url);
    await h.waitForTitle(page);
    const requests = await page.evaluate(() => window.__contexts);
    const gl = requests.filter((r) => /webgl/.test(r.type));
    assert.ok(gl.length >= 2, `the page and the engine both ask (${JSON.stringify(requests)})`);
    assert.deepEqual(gl.filter((r) => r.canvas !== 'canvas'), [], 'no context on another canvas');
    // The engine adds the GLES version it wants, which a browser ignores.
    const asked = gl.filter((r) => r.attributes).map(({attributes: {majorVersion, minorVersion, ...rest}}) => rest);
    assert.ok(asked.length >= 2, 'the page and the engine give their attributes');
    for (const a of asked.slice(1)) assert.deepEqual(a, asked[0], 'the engine asks for what the page made');
    const made = await page.evaluate(() => document.getElementById('canvas').getContext('webgl').getContextAttributes());
    for (const [k, v] of Object.entries(asked[0])) assert.equal(made[k], v, `the context has ${k} ${v}`);
    await context.close();
  });
});

describe('messages instead of a blank page', () => {
  const cases = [
    {name: 'without WebGL', message: /WebGL is switched off or missing/, init: () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return /webgl/.test(type) ? null : get.call(this, type, ...rest);
      };
    }},
    {name: 'without WebAssembly', message: /has no WebAssembly/, init: () => { delete window.WebAssembly; }},
    {name: 'when the title\'s pictures fail to download', message: /Could not download title-1\.[0-9a-f]+\.pack \(the server said 404\)/,
     route: {pattern: /title-1\.[0-9a-f]+\.pack$/, status: 404}},
    {name: 'when the code fails to download', message: /Could not download dressup\.[0-9a-f]+\.wasm: the network is unreachable/,
     route: {pattern: /dressup\.[0-9a-f]+\.wasm$/, abort: true}},
    {name: 'when the title\'s pictures arrive damaged', message: /The download of title-1\.[0-9a-f]+\.pack arrived damaged/,
     route: {pattern: /title-1\.[0-9a-f]+\.pack$/, spoil: (b) => { b[1000] ^= 0xff; return b; }}},
    {name: 'when the title\'s pictures arrive cut short', message: /The download of title-1\.[0-9a-f]+\.pack arrived damaged/,
     route: {pattern: /title-1\.[0-9a-f]+\.pack$/, spoil: (b) => b.subarray(0, b.length - 100)}},
    {name: 'when the title\'s pictures arrive empty', message: /The download of title-1\.[0-9a-f]+\.pack arrived damaged/,
     route: {pattern: /title-1\.[0-9a-f]+\.pack$/, spoil: () => Buffer.alloc(0)}},
    {name: 'when the game\'s code arrives damaged', message: /The download of dressup\.[0-9a-f]+\.js arrived damaged/,
     route: {pattern: /dressup\.[0-9a-f]+\.js$/, spoil: (b) => { b[b.length >> 1] ^= 0x5a; return b; }}},
    {name: 'when the game\'s code arrives cut short', message: /The download of dressup\.[0-9a-f]+\.js arrived damaged/,
     route: {pattern: /dressup\.[0-9a-f]+\.js$/, spoil: (b) => b.subarray(0, b.length >> 1)}},
    {name: 'when the wasm arrives damaged', message: /arrived damaged|could not start/,
     route: {pattern: /dressup\.[0-9a-f]+\.wasm$/, spoil: (b) => { b[b.length >> 1] ^= 0x5a; return b; }}},
  ];
  for (const c of cases) {
    test(`the page says what is wrong ${c.name}`, async () => {
      const {context, page} = await h.openPage(shared.browser, 'phone', {init: c.init ? [c.init] : []});
      if (c.route) {
        await page.route(c.route.pattern, async (r) => {
          if (c.route.abort) return r.abort();
          if (c.route.status) return r.fulfill({status: c.route.status, body: 'gone'});
          const bytes = Buffer.from(fs.readFileSync(path.join(h.WEB_DIR, path.basename(new URL(r.request().url()).pathname))));
          return r.fulfill({status: 200, body: c.route.spoil(bytes), contentType: 'application/octet-stream'});
        });
      }
      await page.goto(shared.server.url);
      await page.locator('#message').waitFor({state: 'visible', timeout: 15000});
      assert.match(await page.locator('#message-text').textContent(), c.message);
      assert.ok(await page.locator('#loading').isHidden(), 'the loading screen is gone');
      assert.ok(await page.locator('#message-button').isVisible(), 'the page offers to try again');
      await context.close();
    });
  }

  // The page's own script, which says everything else: its markup says it
  // instead. The script is written into the page: the page cut short within
  // it, or a damaged character in it.
  for (const c of [{name: 'cut short', change: (html) => html.slice(0, pageScriptAt(html) + 3000)},
                   {name: 'damaged', change: (html) => {
                     const at = html.indexOf('function show(', pageScriptAt(html));
                     return html.slice(0, at) + 'function show((' + html.slice(at + 'function show('.length);
                   }}]) {
    test(`the page says what is wrong when its own script is ${c.name}`, async () => {
      const html = builtPage();
      assert.ok(pageScriptAt(html) > 0, 'the page\'s script is written into it');
      const {context, page} = await h.openPage(shared.browser, 'phone');
      await page.route(/\/(index\.html)?$/, (r) => r.fulfill({status: 200, contentType: 'text/html', body: c.change(html)}));
      await page.goto(shared.server.url);
      await page.waitForFunction(() => /did not load/.test(document.getElementById('status').textContent), null,
                                 {timeout: 10000});
      await context.close();
    });
  }

  test('a broken picture in the pack is reported once, naming it, and the game goes on', async () => {
    // A pack built with a broken bg.png: its pixels spoiled past the header
    // (which still reads), and the build's checksums made to match, so the
    // page hands it over and the game meets it.
    const build = JSON.parse(fs.readFileSync(path.join(h.WEB_DIR, 'build.json'), 'utf8'));
    const [, bundle, at, size] = build.packs['1'].files.find((f) => f[0] === '/assets/bg.png');
    assert.equal(bundle, 0, 'bg.png comes with the title');
    const name = build.packs['1'].bundles[0][0];
    const bytes = Buffer.from(fs.readFileSync(path.join(h.WEB_DIR, name)));
    bytes.fill(0x5a, at + 64, Math.min(at + size, at + 4096));
    const {context, page, log} = await h.openPage(shared.browser, 'phone');
    await page.route(/\/(index\.html)?$/, async (route) => {
      const html = fs.readFileSync(path.join(h.WEB_DIR, 'index.html'), 'utf8');
      const info = JSON.parse(/var DRESSUP_BUILD = (.*);\n/.exec(html)[1]);
      info.sums[name] = h.checksum(bytes);
      info.packs['1'].files.find((f) => f[0] === '/assets/bg.png')[6] = h.checksum(bytes.subarray(at, at + size));
      const patched = html.replace(/var DRESSUP_BUILD = .*;\n/, () => `var DRESSUP_BUILD = ${JSON.stringify(info)};\n`);
      await route.fulfill({status: 200, body: patched, contentType: 'text/html'});
    });
    await page.route(new RegExp(name.replace(/\./g, '\\.') + '$'),
                     (route) => route.fulfill({status: 200, body: bytes, contentType: 'application/octet-stream'}));
    await page.goto(shared.server.url);
    await h.waitForTitle(page);
    await h.frames(page, 120);
    const reports = log.errors.filter((e) => e.includes('bg.png'));
    assert.equal(reports.length, 1, `one report of bg.png: ${JSON.stringify(log.errors)}`);
    await h.tapView(page, TITLE_PLAY);
    await h.waitForScreen(page, 'Selection');
    await context.close();
  });
});

describe('phone conventions', () => {
  test('sound is held until the first touch, then plays and is heard', async () => {
    const {context, page, log} = await h.openPage(shared.browser, 'phone');
    const ready = waitForConsole(page, /^dressup: ready/);
    await page.goto(shared.server.url);
    await ready;
    await page.waitForTimeout(500);
    assert.equal(log.audio.at(-1), 'suspended', `the audio context before any touch: ${log.audio}`);
    assert.equal(log.heard, false, 'nothing was heard before the touch');
    // Nothing evaluated in the page so far: the tap alone must start it.
    const running = waitForConsole(page, /^audio-state running/, 10000);
    await h.tapView(page, NEUTRAL);
    await running;
    await page.waitForTimeout(1500);
    const peak = await page.evaluate(() => window.__audioPeak);
    assert.ok(peak > 0.01, `the page's output is not silent (peak ${peak})`);
    assert.deepEqual(log.errors, []);
    await context.close();
  });

  test('a hidden tab pauses the game and its sound, and a shown tab brings both back', async () => {
    const {context, page} = await h.openPage(shared.browser, 'phone', {init: [() => {
      let hidden = false;
      Object.defineProperty(document, 'hidden', {get: () => hidden});
      Object.defineProperty(document, 'visibilityState', {get: () => (hidden ? 'hidden' : 'visible')});
      window.__setHidden = (on) => { hidden = on; document.dispatchEvent(new Event('visibilitychange')); };
    }]});
    await page.goto(shared.server.url);
    await h.waitForTitle(page);
    await h.tapView(page, NEUTRAL);
    await page.waitForFunction(() => window.__audioPeakNow > 0.01, null, {timeout: 10000});
    await page.evaluate(() => window.__setHidden(true));
    await page.waitForTimeout(600);
    const frameHidden = (await h.sceneDump(page)).frame;
    await page.waitForTimeout(400);
    assert.ok((await page.evaluate(() => window.__audioPeakNow)) < 0.001, 'silent while hidden');
    assert.equal((await h.sceneDump(page)).frame, frameHidden, 'no frame steps while hidden');
    await page.evaluate(() => window.__setHidden(false));
    await page.waitForFunction(() => window.__audioPeakNow > 0.01, null, {timeout: 10000});
    await h.frames(page, 10);
    assert.ok((await h.sceneDump(page)).frame > frameHidden, 'frames step again');
    await context.close();
  });

  test('Back brings down the quit panel and the page keeps its own history entry', async () => {
    const {context, page} = await h.openPage(shared.browser, 'phone');
    await page.goto(shared.server.url);
    await h.waitForTitle(page);
    await h.tapView(page, NEUTRAL);
    await h.frames(page, 120);
    const panelY = (dump) => h.nodes(dump).find((n) => n.picture === 'box2.png')?.y;
    const settled = async (from) => {  // the panel's place once it has moved and stopped
      let last = from;
      for (let i = 0; i < 40; ++i) {
        await h.frames(page, 5);
        const y = panelY(await h.sceneDump(page));
        if (y !== from && y === last) return y;
        last = y;
      }
      return last;
    };
    const up = panelY(await h.sceneDump(page));
    await page.goBack();
    const down = await settled(up);
    assert.notEqual(down, up, 'the quit panel moved into view');
    assert.equal(new URL(page.url()).pathname, '/', 'still on the page');
    assert.equal(await page.evaluate(() => history.state && history.state.dressup), 'game', 'the entry is restored');
    await h.tapView(page, [474, 547]);  // Not now
    assert.equal(await settled(down), up, 'Not now put it away');
    await context.close();
  });

  test('Backs faster than the page can answer them never leave the page', async () => {
    const {context, page} = await h.openPage(shared.browser, 'phone');
    await page.goto(shared.server.url);
    await h.waitForTitle(page);
    await h.frames(page, 120);  // Play has dropped in: the sky is clear
    await h.tapView(page, NEUTRAL);
    await page.evaluate(() => new Promise((resolve) => {
      history.back();
      setTimeout(() => { history.back(); history.back(); setTimeout(resolve, 500); }, 1);
    }));
    assert.equal(new URL(page.url()).pathname, '/', 'still on the page');
    assert.equal(await page.evaluate(() => history.state && history.state.dressup), 'game');
    assert.equal(h.screenOf(await h.sceneDump(page)), 'HelloWorld', 'the game is still running');
    await context.close();
  });

  test('the store link opens in a new tab, with no opener, from the tap that asked for it', async () => {
    const {context, page} = await h.openPage(shared.browser, 'phone');
    await context.route(/^https:\/\/play\.google\.com\//, (r) => r.fulfill({status: 200, contentType: 'text/html',
                                                                          body: '<title>store</title>'}));
    await page.goto(shared.server.url);
    await h.waitForTitle(page);
    const opened = context.waitForEvent('page', {timeout: 10000});
    await h.tapView(page, TITLE_STORE);
    const tab = await opened;
    await tab.waitForLoadState();
    assert.match(tab.url(), /\/store\/search\?q=pub:/);
    assert.equal(await tab.evaluate(() => window.opener), null);
    const calls = await page.evaluate(() => window.dressupActivityLog.map((c) => c[0]));
    assert.ok(calls.includes('showMoreApps'));
    await context.close();
  });
});

describe('install and play offline', () => {
  test('after one visit the page loads and plays with the network off', async () => {
    const own = await h.startServer();
    const {context, page, log} = await h.openPage(shared.browser, 'phone');
    await page.goto(own.url);
    await h.waitForTitle(page);
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null, null,
                               {timeout: 20000});
    const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'portrait');
    await own.close();
    await context.setOffline(true);
    const served = own.requests.length;
    await page.reload();
    await h.waitForTitle(page);
    await h.frames(page, 120);
    await h.tapView(page, TITLE_PLAY);
    await h.waitForScreen(page, 'Selection');
    assert.equal(own.requests.length, served, 'nothing reached the server');
    assert.deepEqual(log.errors, []);
    await context.close();
  });
});
