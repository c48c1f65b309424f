// A phone's and a tablet's first and second visits (a measuring script, not
// a test):
//   node tests/web/measure-visits.mjs [RUNS] [ROW...]
// For each row, the median of RUNS fresh visits (default 3): the first title
// frame, the studio after PLAY and a model (the tour's own waits included,
// timed from navigation until no picture in view is still on its way, and
// until every picture the studio names is in), the
// bytes that came before the title (as the browser received them: over the
// wire, compressed) and in all (as the server sent them: the page's and its
// service worker's, once the worker has taken over), and the layout shift of
// the page. Networks are Lighthouse's mobile ones, either throttled in the
// browser (DevTools, which leaves the worker's own downloads alone) or paced
// at the server on one link that every response shares ("paced"). A second
// visit comes from the service worker's copy; "cpu4" also slows the
// processor four times, as a phone's is. Rows: local, fast4g, slow4g,
// fast4g-paced, slow4g-paced, second, second-cpu4, tablet, tablet-fast4g,
// tablet-slow4g (all by default).
import * as h from './harness.mjs';

const TITLE_PLAY = [480, 558];
const SELECTION_MODEL = [197, 485];
const PACED = {fast4g: {rate: 9e6 / 8, latency: 40}, slow4g: {rate: 1.6e6 / 8, latency: 150}};
const TABLET_2X = {viewport: {width: 768, height: 1024}, deviceScaleFactor: 2, hasTouch: true, isMobile: true};
const ROWS = {
  'local': {device: 'phone'},
  'fast4g': {device: 'phone', network: 'fast4g'},
  'slow4g': {device: 'phone', network: 'slow4g'},
  'fast4g-paced': {device: 'phone', paced: 'fast4g'},
  'slow4g-paced': {device: 'phone', paced: 'slow4g'},
  'second': {device: 'phone', second: true},
  'second-cpu4': {device: 'phone', second: true, cpu: 4},
  'tablet': {device: 'tablet2x'},
  'tablet-fast4g': {device: 'tablet2x', network: 'fast4g'},
  'tablet-slow4g': {device: 'tablet2x', network: 'slow4g'},
};

const args = process.argv.slice(2);
const runs = Number(args.find((a) => /^\d+$/.test(a)) || 3);
const wanted = args.filter((a) => !/^\d+$/.test(a));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const sent = (server) => server.requests.reduce((n, r) => n + r.bytes, 0);

// One visit; `server` fresh for a first visit.
async function visit(browser, row, server, context) {
  context = context || await browser.newContext(row.device === 'tablet2x' ? TABLET_2X : h.DEVICES[row.device]);
  await context.addInitScript(() => {
    window.__shift = 0;
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) if (!e.hadRecentInput) window.__shift += e.value;
    }).observe({type: 'layout-shift', buffered: true});
  });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  let received = 0;
  cdp.on('Network.loadingFinished', (e) => { received += e.encodedDataLength; });
  if (row.network) await cdp.send('Network.emulateNetworkConditions', h.NETWORKS[row.network]);
  if (row.cpu) await cdp.send('Emulation.setCPUThrottlingRate', {rate: row.cpu});
  const before = sent(server);
  // The title is awaited by the page's console line: evaluating in the page
  // first injects Playwright's own script, 50 ms of its main thread at 4x
  // CPU slowdown during the very start this measures.
  const ready = page.waitForEvent('console', {predicate: (m) => m.text() === 'dressup: ready', timeout: 180000});
  await page.goto(server.url);
  await ready;
  const title = await page.evaluate(() => window.dressupFirstFrameMs);
  const atTitle = received;
  await h.frames(page, 120);
  await h.tapView(page, TITLE_PLAY);
  await h.waitForScreen(page, 'Selection', 180000);
  await h.frames(page, 30);
  await h.tapView(page, SELECTION_MODEL);
  await h.waitForScreen(page, 'MakeUpLayer', 180000);
  await h.frames(page, 2);
  await page.waitForFunction(() => !window.dressupWaitLevel, null, {timeout: 180000, polling: 'raf'});
  const shown = await page.evaluate(() => performance.now());
  await h.picturesDecoded(page, 180000);
  const studio = await page.evaluate(() => performance.now());
  // Everything in, and the worker in charge: the whole visit's bytes.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 300000, polling: 250})
    .catch(() => {});
  const shift = await page.evaluate(() => window.__shift);
  await cdp.detach();
  return {title, shown, studio, atTitle, total: sent(server) - before, shift, context, page};
}

const browser = await h.launchBrowser();
const shared = await h.startServer();
try {
  for (const [name, row] of Object.entries(ROWS)) {
    if (wanted.length && !wanted.includes(name)) continue;
    const got = [];
    for (let i = 0; i < runs; ++i) {
      const server = row.paced ? await h.startServer(h.WEB_DIR, PACED[row.paced]) : await h.startServer();
      let v = await visit(browser, row.second ? {device: row.device} : row, server);
      if (row.second) {
        // The same browser comes back: its service worker answers.
        await v.page.close();
        const again = await visit(browser, row, server, v.context);
        await v.context.close();
        v = again;
      }
      got.push(v);
      await v.context.close();
      await server.close();
    }
    const pick = (k) => median(got.map((g) => g[k]));
    const kb = (n) => (n / 1000).toFixed(0) + ' kB';
    console.log(`${name.padEnd(13)} title ${(pick('title') / 1000).toFixed(2)} s ` +
                `(${got.map((g) => (g.title / 1000).toFixed(2)).join(', ')}), studio shown ${(pick('shown') / 1000).toFixed(2)} s, ` +
                `all its pictures ${(pick('studio') / 1000).toFixed(2)} s, ` +
                `before the title ${kb(pick('atTitle'))}, in all ${kb(pick('total'))}, layout shift ${pick('shift').toFixed(3)}`);
  }
} finally {
  await browser.close();
  await shared.close();
}
