// The two engines phones run besides Chromium's, each behind the same small
// page interface: WebKit (WebKitGTK's MiniBrowser through WebKitWebDriver)
// and Gecko (Firefox ESR through WebDriver BiDi), both in a window of their
// own X display, Firefox with a sound server of its own.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import {recordAudio} from './harness.mjs';
import {endGroup, running, sleep, startProcess} from './processes.mjs';
import {Session, startDriver} from './webdriver.mjs';

function need(file, what) {
  if (!fs.existsSync(file)) throw new Error(`${what} is not installed: no ${file} (scripts/web/setup.sh installs it)`);
  return file;
}

function findOnPath(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const file = path.join(dir, name);
    if (dir && fs.existsSync(file)) return file;
  }
  throw new Error(`${name} is not installed (scripts/web/setup.sh installs it)`);
}

// An X display of its own: Xvfb picks a free number and writes it to fd 3.
export async function startDisplay() {
  const xvfb = findOnPath('Xvfb');
  const {value, pid, stop} = await startProcess('Xvfb', xvfb,
    ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    {fds: ['ignore', 'ignore', 'pipe', 'pipe'], ready: (proc) => new Promise((resolve) => {
      let text = '';
      proc.stdio[3].on('data', (d) => {
        text += d;
        if (text.includes('\n')) resolve(`:${text.trim()}`);
      });
    })});
  return {display: value, pid, stop};
}

// PulseAudio with one null sink, reached through its own socket: without a
// sound server Firefox's audio context never runs.
export async function startSoundServer() {
  const pulseaudio = findOnPath('pulseaudio');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'dressup-pulse-'));
  const socket = path.join(dir, 'native');
  const env = {...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, PULSE_RUNTIME_PATH: dir, PULSE_STATE_PATH: dir};
  delete env.DISPLAY;  // no X11 bell or session modules
  try {
    const {pid, stop} = await startProcess('pulseaudio', pulseaudio,
      ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=no', '--disallow-exit',
       '--log-level=error', '-L', 'module-null-sink',
       '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`],
      {env, ready: async (proc) => { while (running(proc) && !fs.existsSync(socket)) await sleep(20); }});
    return {server: `unix:${socket}`, pid, stop: async () => {
      const left = await stop();
      fs.rmSync(dir, {recursive: true, force: true});
      return left;
    }};
  } catch (e) {
    fs.rmSync(dir, {recursive: true, force: true});
    throw e;
  }
}

// What the page said, however it was recorded: every console line with its
// type, in order.
function readLog(lines) {
  const log = {console: lines, errors: [], audio: []};
  for (const {type, text} of lines) {
    if (type === 'error') log.errors.push(text);
    const state = /^audio-state (\w+)/.exec(text);
    if (state) log.audio.push(state[1]);
  }
  return log;
}

// Runs in the page: counts the touches and mouse presses that reach it, logs
// the canvas's box once the title is drawn and then every 30th frame (a test
// that may not evaluate anything before its first tap learns them so).
function recordInput() {
  window.__input = {touch: 0, mouse: 0};
  window.addEventListener('touchstart', () => { ++window.__input.touch; }, true);
  window.addEventListener('mousedown', () => { ++window.__input.mouse; }, true);
  let first;
  Object.defineProperty(window, 'dressupFirstFrameMs', {configurable: true, get: () => first, set: (v) => {
    first = v;
    const r = document.getElementById('canvas').getBoundingClientRect();
    console.log('engines-canvas ' + JSON.stringify({x: r.x, y: r.y, width: r.width, height: r.height}));
    let frames = 0;
    const count = () => {
      if (++frames % 30 === 0) console.log('engines-frames ' + frames);
      if (frames < 300) requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
  }});
}

// --- WebKit ---

// MiniBrowser has no console for the driver: this script, put into the page
// as soon as it exists, keeps every console line and uncaught error there.
function recordConsole() {
  if (window.__lines) return 'again';
  const lines = window.__lines = [];
  for (const type of ['log', 'info', 'warn', 'error']) {
    const original = console[type];
    console[type] = function (...args) {
      lines.push({type, text: args.map(String).join(' ')});
      return original.apply(this, args);
    };
  }
  window.addEventListener('error', (e) => lines.push({type: 'error', text: `page error: ${e.message}`}));
  window.addEventListener('unhandledrejection', (e) => lines.push({type: 'error', text: `page error: ${e.reason}`}));
  // Before the runtime runs, the game has made no audio context and said nothing.
  const started = window.dressupFirstFrameMs !== undefined || (window.Module && window.Module.calledRun);
  return started ? 'after the game started' : 'before the game';
}

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

export async function openWebKit({display, viewport}) {
  const driverFile = need('/usr/bin/WebKitWebDriver', 'WebKitWebDriver (webkit2gtk-driver)');
  need(MINIBROWSER, 'MiniBrowser (libwebkit2gtk-4.1-0)');
  const driver = await startDriver(driverFile, {env: {...process.env, DISPLAY: display}});
  let session;
  try {
    // No waiting for the load event: the recorder must be in before the game.
    session = await Session.create(driver.base, {pageLoadStrategy: 'none',
      'webkitgtk:browserOptions': {binary: MINIBROWSER, args: ['--automation']}});
    await session.setTimeouts({script: 30000});
  } catch (e) {
    const left = await driver.stop();
    throw new Error(`WebKit could not start: ${e.message}${left ? ' (and left processes behind)' : ''}`);
  }
  const rect = await session.setWindowRect(viewport);
  const page = {
    name: 'WebKit', rect,
    async goto(url) {
      await session.navigate(url);
      const end = Date.now() + 15000;
      for (;;) {
        let at = null;
        try {
          at = await session.execute(`if (location.href !== arguments[0]) return null;
            const at = (${recordConsole})();
            if (at !== 'again') { (${recordAudio})(); (${recordInput})(); }
            return at;`, url);
        } catch (e) {
          // A call that landed in the blank page as the navigation unloads
          // it: the page is not there yet, so ask again.
          if (!/no such frame|unload/.test(e.message)) throw e;
        }
        if (at !== null) return at;
        if (Date.now() > end) throw new Error(`WebKit never reached ${url}`);
        await sleep(5);
      }
    },
    evaluate(fn, arg) { return session.execute(`return (${fn})(arguments[0]);`, arg === undefined ? null : arg); },
    async log() { return readLog(await session.execute('return window.__lines || [];')); },
    async waitForConsole(pattern, timeout = 30000) {
      const end = Date.now() + timeout;
      for (;;) {
        const lines = await session.execute('return window.__lines || [];');
        const hit = lines.find((l) => pattern.test(l.text));
        if (hit) return hit.text;
        if (Date.now() > end) throw new Error(`WebKit: no console line like ${pattern} within ${timeout} ms`);
        await sleep(50);
      }
    },
    frames(n) {
      return session.executeAsync(`const done = arguments[1]; let left = arguments[0];
        const next = () => (--left <= 0 ? done() : requestAnimationFrame(next)); requestAnimationFrame(next);`, n);
    },
    // WebKitGTK reports no touch support, and touch actions arrive as mouse
    // events: the mouse stands in for the finger.
    tap(x, y) { return session.tap(x, y, 'mouse'); },
    // Element screenshots come back with their top rows black: the viewport's
    // screenshot is taken and the canvas cut out of it.
    async canvasShot(box) {
      const whole = (await session.screenshot()).toString('base64');
      const cut = await session.execute(`const [src, box] = arguments;
        return new Promise((resolve, reject) => {
          const img = new Image();
          img.onload = () => {
            const c = document.createElement('canvas');
            c.width = box.width;
            c.height = box.height;
            c.getContext('2d').drawImage(img, box.x, box.y, box.width, box.height, 0, 0, box.width, box.height);
            resolve(c.toDataURL('image/png').slice('data:image/png;base64,'.length));
          };
          img.onerror = () => reject(new Error('the screenshot did not decode'));
          img.src = 'data:image/png;base64,' + src;
        });`, whole, box);
      return Buffer.from(cut, 'base64');
    },
    async close() {
      let error = null;
      await session.close().catch((e) => { error = e; });
      const left = await driver.stop();
      if (error) throw new Error(`WebKit did not close: ${error.message}`);
      return left;
    },
  };
  return page;
}

// --- Gecko ---

export async function openGecko({display, sound, viewport}) {
  const executablePath = need('/usr/lib/firefox-esr/firefox-esr', 'firefox-esr');
  let browser;
  try {
    browser = await puppeteer.launch({browser: 'firefox', executablePath, headless: false, timeout: 30000,
                                      env: {...process.env, DISPLAY: display, PULSE_SERVER: sound}});
  } catch (e) {
    throw new Error(`Gecko could not start: ${e.message}`);
  }
  const pid = browser.process()?.pid;
  const tab = await browser.newPage();
  await tab.setViewport({...viewport, hasTouch: true, isMobile: true});
  const lines = [];
  const waiters = [];
  tab.on('console', (m) => {
    const line = {type: m.type(), text: m.text()};
    lines.push(line);
    for (const w of waiters.slice()) if (w.pattern.test(line.text)) w.resolve(line.text);
  });
  tab.on('pageerror', (e) => lines.push({type: 'error', text: `page error: ${e.message}`}));
  // evaluate grants the page a user activation (BiDi's userActivation):
  // everything before the first tap is recorded from these scripts instead.
  await tab.evaluateOnNewDocument(recordAudio);
  await tab.evaluateOnNewDocument(recordInput);
  const page = {
    name: 'Gecko', tab,
    async goto(url) { await tab.goto(url); return 'before the game'; },
    evaluate(fn, arg) { return tab.evaluate(fn, arg); },
    async log() { return readLog(lines); },
    waitForConsole(pattern, timeout = 30000) {
      const hit = lines.find((l) => pattern.test(l.text));
      if (hit) return Promise.resolve(hit.text);
      return new Promise((resolve, reject) => {
        const w = {pattern, resolve};
        waiters.push(w);
        setTimeout(() => {
          waiters.splice(waiters.indexOf(w), 1);
          reject(new Error(`Gecko: no console line like ${pattern} within ${timeout} ms`));
        }, timeout).unref();
      });
    },
    frames(n) {
      return tab.evaluate((count) => new Promise((resolve) => {
        let left = count;
        const next = () => (--left <= 0 ? resolve() : requestAnimationFrame(next));
        requestAnimationFrame(next);
      }), n);
    },
    tap(x, y) { return tab.touchscreen.tap(x, y); },
    async canvasShot(box) { return Buffer.from(await tab.screenshot({type: 'png', clip: box})); },
    async close() {
      let error = null;
      await browser.close().catch((e) => { error = e; });
      const left = pid ? await endGroup(pid) : false;
      if (error) throw new Error(`Gecko did not close: ${error.message}`);
      return left;
    },
  };
  return page;
}
