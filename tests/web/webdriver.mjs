// A small W3C WebDriver client over plain HTTP, enough to drive WebKitGTK's
// MiniBrowser through WebKitWebDriver: a session, navigation, scripts,
// pointer actions, the window's size and a screenshot.
import net from 'node:net';

import {running, sleep, startProcess} from './processes.mjs';

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

export class WebDriverError extends Error {}

// Starts `driver` (its own process group, so that the browser it starts is
// ended with it) and waits until it answers.
export async function startDriver(driver, {env = process.env, args = []} = {}) {
  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const answers = async (proc) => {
    while (running(proc)) {
      try {
        if ((await fetch(`${base}/status`)).ok) return;
      } catch { /* not listening yet */ }
      await sleep(50);
    }
  };
  const {pid, stop} = await startProcess(driver, driver, [`--port=${port}`, ...args], {env, ready: answers});
  return {base, pid, stop};
}

export class Session {
  constructor(base, id, capabilities) {
    this.base = base;
    this.id = id;
    this.capabilities = capabilities;
  }

  static async create(base, capabilities) {
    const value = await call(base, 'POST', '/session', {capabilities: {alwaysMatch: capabilities}});
    return new Session(base, value.sessionId, value.capabilities);
  }

  send(method, path, body) { return call(this.base, method, `/session/${this.id}${path}`, body); }

  navigate(url) { return this.send('POST', '/url', {url}); }

  // `script` is a function body; `args` are its arguments.
  execute(script, ...args) { return this.send('POST', '/execute/sync', {script, args}); }

  // The body ends by calling arguments[arguments.length - 1] with the result.
  executeAsync(script, ...args) { return this.send('POST', '/execute/async', {script, args}); }

  setTimeouts(t) { return this.send('POST', '/timeouts', t); }

  setWindowRect(rect) { return this.send('POST', '/window/rect', rect); }

  // A press and release at a CSS point of the viewport, as `pointerType`.
  async tap(x, y, pointerType = 'mouse') {
    await this.send('POST', '/actions', {actions: [{
      type: 'pointer', id: 'finger', parameters: {pointerType},
      actions: [{type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(x), y: Math.round(y)},
                {type: 'pointerDown', button: 0}, {type: 'pause', duration: 50}, {type: 'pointerUp', button: 0}],
    }]});
    await this.send('DELETE', '/actions');
  }

  // The viewport as a PNG.
  async screenshot() { return Buffer.from(await this.send('GET', '/screenshot'), 'base64'); }

  close() { return this.send('DELETE', ''); }
}

async function call(base, method, path, body) {
  const r = await fetch(base + path, {method, headers: {'Content-Type': 'application/json; charset=utf-8'},
                                      body: body === undefined ? undefined : JSON.stringify(body)});
  const text = await r.text();
  let json;
  try { json = JSON.parse(text); } catch { throw new WebDriverError(`${method} ${path}: ${r.status} ${text.slice(0, 200)}`); }
  if (!r.ok || (json.value && json.value.error)) {
    const v = json.value || {};
    throw new WebDriverError(`${method} ${path}: ${v.error || r.status}: ${v.message || text.slice(0, 200)}`);
  }
  return json.value;
}
