// What the browser tests share: Debian's chromium driven by playwright-core,
// the built page served from 127.0.0.1, the two devices, touches at the
// game's view points, and the headless desktop run of the same steps.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before} from 'node:test';
import {chromium} from 'playwright-core';

import {serve} from './server.mjs';

export const BUILD_DIR = process.env.BUILD_DIR || path.resolve(import.meta.dirname, '../../build');
export const WEB_DIR = path.join(BUILD_DIR, 'web');
export const DESKTOP_EXE = path.join(BUILD_DIR, 'dressup');

// Device pixel ratio 1: SwiftShader draws at 60 frames a second there.
export const DEVICES = {
  phone: {viewport: {width: 390, height: 844}, deviceScaleFactor: 1, hasTouch: true, isMobile: true},
  tablet: {viewport: {width: 768, height: 1024}, deviceScaleFactor: 1, hasTouch: true, isMobile: true},
};

// The tour's points are view pixels of the 768 by 1024 screen; the game lays
// its design space over whatever the visible size is, so a point scales.
export const DESIGN = {width: 768, height: 1024};

function chromiumPath() {
  for (const p of [process.env.CHROMIUM, '/usr/bin/chromium', '/usr/lib/chromium/chromium']) {
    if (p && fs.existsSync(p)) return p;
  }
  throw new Error('chromium is not installed (scripts/web/setup.sh installs it)');
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    // A popup must get through chromium's own blocker, as on a phone.
    ignoreDefaultArgs: ['--disable-popup-blocking'],
    args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=user-gesture-required', '--disable-background-timer-throttling'],
  });
}

// `options`: the server's pacing ({rate, latency}), for measuring.
export async function startServer(root = WEB_DIR, options = {}) {
  if (!fs.existsSync(path.join(root, 'index.html'))) throw new Error(`no web build in ${root} (scripts/web/build.sh)`);
  return serve(root, options);
}

// One browser and one server for a test file, started before its tests and
// closed after them: `shared.browser`, `shared.server`.
export function shareBrowserAndServer() {
  const shared = {};
  before(async () => {
    shared.server = await startServer();
    shared.browser = await launchBrowser();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}

// A page that records what a test needs to see without touching the page
// from outside before the first tap (page.evaluate grants the right to start
// audio): the audio context's states and the peak of what it plays, through
// an init script, and every console line.
export async function openPage(browser, device, {init = [], context: contextOptions = {}} = {}) {
  const context = await browser.newContext({...DEVICES[device], ...contextOptions});
  await context.addInitScript(recordAudio);
  for (const script of init) await context.addInitScript(script);
  const page = await context.newPage();
  const log = {console: [], errors: [], audio: [], heard: false};
  page.on('console', (m) => {
    const text = m.text();
    log.console.push({type: m.type(), text});
    if (m.type() === 'error') log.errors.push(text);
    const state = /^audio-state (\w+)/.exec(text);
    if (state) log.audio.push(state[1]);
    if (text === 'audio-heard') log.heard = true;
  });
  page.on('pageerror', (e) => log.errors.push(`page error: ${e.message}`));
  return {context, page, log};
}

// Runs in the page before its own scripts (the other engines' tests use it too).
export function recordAudio() {
  const Original = window.AudioContext || window.webkitAudioContext;
  if (!Original) return;
  window.__audioPeak = 0;
  const connect = AudioNode.prototype.connect;
  const taps = new WeakMap();
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      let tap = taps.get(target);
      if (!tap) {
        tap = target.context.createAnalyser();
        tap.fftSize = 2048;
        connect.call(tap, target);
        taps.set(target, tap);
        const samples = new Float32Array(tap.fftSize);
        setInterval(() => {
          tap.getFloatTimeDomainData(samples);
          let peak = 0;
          for (const s of samples) peak = Math.max(peak, Math.abs(s));
          window.__audioPeakNow = peak;
          if (peak > 0.001 && !window.__audioHeard) {
            window.__audioHeard = true;
            console.log('audio-heard');
          }
          window.__audioPeak = Math.max(window.__audioPeak, peak);
        }, 50);
      }
      return connect.call(this, tap, ...rest);
    }
    return connect.call(this, target, ...rest);
  };
  class Recorded extends Original {
    constructor(...args) {
      super(...args);
      console.log('audio-state ' + this.state);
      this.addEventListener('statechange', () => console.log('audio-state ' + this.state));
    }
  }
  window.AudioContext = Recorded;
  if (window.webkitAudioContext) window.webkitAudioContext = Recorded;
}

// Lighthouse's mobile networks, as DevTools throttles them (bytes a second).
export const NETWORKS = {
  fast4g: {offline: false, latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 1.5e6 / 8},
  slow4g: {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8},
};

// Throttles the page's network (null: none) and records each response as it
// finishes: {url, bytes (as they came over the wire), at (ms since the start)}.
export async function recordNetwork(page, conditions = null) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  if (conditions) await cdp.send('Network.emulateNetworkConditions', conditions);
  const urls = new Map(), done = [];
  const start = Date.now();
  cdp.on('Network.responseReceived', (e) => urls.set(e.requestId, e.response.url));
  cdp.on('Network.loadingFinished', (e) => {
    done.push({url: urls.get(e.requestId) || '', bytes: e.encodedDataLength, at: Date.now() - start});
  });
  return {cdp, finished: () => [...done]};
}

export async function waitForTitle(page, timeout = 30000) {
  await page.waitForFunction(() => window.dressupFirstFrameMs !== undefined, null, {timeout});
}

export async function canvasBox(page) {
  return page.locator('#canvas').boundingBox();
}

// The CSS point of a view point of the 768 by 1024 screen.
export function pagePoint(box, [x, y]) {
  return {x: box.x + (x * box.width) / DESIGN.width, y: box.y + (y * box.height) / DESIGN.height};
}

// A tap by touch at a view point of the 768 by 1024 screen.
export async function tapView(page, point) {
  const p = pagePoint(await canvasBox(page), point);
  await page.touchscreen.tap(p.x, p.y);
}

// A drag by touch through CDP: touchstart, moves, touchend.
export async function touchDrag(page, points) {
  const cdp = await page.context().newCDPSession(page);
  const at = (p) => [{x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1}];
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: at(points[0])});
  for (const p of points.slice(1)) {
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: at(p)});
  }
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await cdp.detach();
}

export async function frames(page, n) {
  await page.evaluate((count) => new Promise((resolve) => {
    let left = count;
    const next = () => (--left <= 0 ? resolve() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), n);
}

export async function sceneDump(page) {
  return JSON.parse(await page.evaluate(() => window.Module.ccall('web_scene_dump', 'string', [], [])));
}

// Waits until every picture named so far is decoded, as a desktop shot does.
export async function picturesDecoded(page, timeout = 10000) {
  await page.waitForFunction(() => window.Module.ccall('web_pictures_pending', 'number', [], []) === 0, null,
                             {timeout});
}

// The build's checksum of a file's bytes (FNV-1a), as the page checks it.
export function checksum(bytes) {
  let h = 0x811c9dc5;
  for (const b of bytes) h = Math.imul(h ^ b, 0x01000193);
  return h >>> 0;
}

export async function frameStats(page) {
  return JSON.parse(await page.evaluate(() => window.Module.ccall('web_frame_stats', 'string', [], [])));
}

// The layer class of the running scene, or of the incoming one.
export function screenOf(dump) {
  if (!dump || !dump.scene) return null;
  const find = (n) => (n.class ? n.class : (n.children || []).map(find).find(Boolean) || null);
  return find(dump.scene);
}

export function nodes(dump) {
  const out = [];
  const walk = (n) => { out.push(n); (n.children || []).forEach(walk); };
  if (dump && dump.scene) walk(dump.scene);
  return out;
}

export async function waitForScreen(page, name, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const dump = await sceneDump(page);
    if (screenOf(dump) === name && !dump.transition) return dump;
    if (Date.now() > end) throw new Error(`the screen ${name} never came (last: ${screenOf(dump)})`);
    await frames(page, 5);
  }
}

// Runs the desktop build headless over the same steps at the same visible
// size; returns its shots (name -> PNG path), its scene dumps (name -> the
// parsed dump, taken after the step's shot) and its trace records.
export function runDesktop(steps, size) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-web-desktop-'));
  const lines = [];
  const shots = {};
  const sx = size.width / DESIGN.width, sy = size.height / DESIGN.height;
  const pt = ([x, y]) => `${(x * sx).toFixed(3)} ${(y * sy).toFixed(3)}`;
  for (const s of steps) {
    if (s.tap) lines.push(`tap ${pt(s.tap)}`);
    else if (s.drag) {
      lines.push(`press ${pt(s.drag[0])}`, 'wait 1');
      for (const p of s.drag.slice(1)) lines.push(`move ${pt(p)}`, 'wait 1');
      lines.push(`release ${pt(s.drag[s.drag.length - 1])}`);
    } else if (s.key) lines.push('key');
    if (s.wait) lines.push(`wait ${s.wait}`);
    if (s.shot) {
      shots[s.shot] = path.join(dir, `${s.shot}.png`);
      lines.push(`shot ${shots[s.shot]}`);
    }
    if (s.dump) lines.push(`dump ${path.join(dir, `${s.dump}.json`)}`);
  }
  const script = path.join(dir, 'steps.txt');
  fs.writeFileSync(script, lines.join('\n') + '\n');
  const trace = path.join(dir, 'trace.jsonl');
  execFileSync(DESKTOP_EXE, ['--headless', '--script', script, '--size', `${size.width}x${size.height}`,
                             '--trace', trace], {env: {...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy'},
                                                 stdio: ['ignore', 'ignore', 'pipe']});
  const records = fs.readFileSync(trace, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
  const dumps = Object.fromEntries(steps.filter((s) => s.dump).map((s) =>
    [s.dump, JSON.parse(fs.readFileSync(path.join(dir, `${s.dump}.json`), 'utf8'))]));
  return {dir, shots, dumps, records};
}

// Compares two PNGs in a page: the share of 4 by 4 blocks whose largest
// channel differs by more than `threshold` (differing), the share left of
// them once small spots are taken away (lasting), and the mean difference.
export async function comparePictures(page, a, b, threshold = 40) {
  const url = (file) => 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
  return page.evaluate(async ({a, b, threshold}) => {
    const load = (src) => new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = reject;
      img.src = src;
    });
    const [ia, ib] = await Promise.all([load(a), load(b)]);
    if (ia.width !== ib.width || ia.height !== ib.height)
      return {sizeA: [ia.width, ia.height], sizeB: [ib.width, ib.height], differing: 1, lasting: 1, mean: 255};
    // Averaged over blocks of 4 by 4 pixels: an edge one pixel apart (WebGL
    // filters scaled pictures, the software renderer does not) is no fault.
    const pixels = (img) => {
      const w = Math.ceil(img.width / 4), h = Math.ceil(img.height / 4);
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const g = c.getContext('2d');
      g.imageSmoothingEnabled = true;
      g.imageSmoothingQuality = 'high';
      g.drawImage(img, 0, 0, w, h);
      return g.getImageData(0, 0, w, h).data;
    };
    const pa = pixels(ia), pb = pixels(ib);
    const w = Math.ceil(ia.width / 4), h = Math.ceil(ia.height / 4), n = w * h;
    let mask = new Uint8Array(n), differing = 0, total = 0;
    for (let i = 0; i < n; ++i) {
      const j = i * 4;
      const d = Math.max(Math.abs(pa[j] - pb[j]), Math.abs(pa[j + 1] - pb[j + 1]), Math.abs(pa[j + 2] - pb[j + 2]));
      total += d;
      if (d > threshold) mask[i] = 1, ++differing;
    }
    // Twice eroded: a difference smaller than about 5 blocks (20 pixels)
    // across goes, so the sun's and the title's random sparkles do not
    // count, while a picture missing or misplaced does.
    for (let pass = 0; pass < 2; ++pass) {
      const next = new Uint8Array(n);
      for (let y = 1; y < h - 1; ++y)
        for (let x = 1; x < w - 1; ++x) {
          let all = 1;
          for (let dy = -1; dy <= 1 && all; ++dy)
            for (let dx = -1; dx <= 1 && all; ++dx) all = mask[(y + dy) * w + x + dx];
          next[y * w + x] = all;
        }
      mask = next;
    }
    const lasting = mask.reduce((a, b) => a + b, 0);
    return {differing: differing / n, lasting: lasting / n, mean: total / n};
  }, {a: url(a), b: url(b), threshold});
}
