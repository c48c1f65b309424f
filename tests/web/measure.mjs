// The web build's figures (a measuring script, not a test):
//   node tests/web/measure.mjs [RUNS]
// download sizes (wasm and JavaScript gzipped, the asset pack), navigation
// to the first title frame on 127.0.0.1 at ratio 1 (median of RUNS fresh
// visits, default 5), the game's own work per frame through the touch
// play-through (longest and 99th percentile, measured inside the page, and
// the steps whose frames went over 8 ms), the heap in the studio, and the
// animation frames the page missed (gaps of over 20 ms between the
// browser's frames, where the work between frames counts too). The
// play-through runs unthrottled and again at 4x CPU slowdown (DevTools'
// Emulation.setCPUThrottlingRate 4, a phone-class processor), the page
// loaded at that speed too.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import * as h from './harness.mjs';
import {TOUR} from './tour.mjs';

const runs = Number(process.argv[2] || 5);
const build = JSON.parse(fs.readFileSync(path.join(h.WEB_DIR, 'build.json'), 'utf8'));
const gz = (name) => zlib.gzipSync(fs.readFileSync(path.join(h.WEB_DIR, name)), {level: 9}).length;
const mb = (n) => (n / 1e6).toFixed(3) + ' MB';
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const wasmGz = gz(build.wasm), jsGz = gz(build.code);
// The pictures come in bundles, one set a pack (the title's first, then the rest).
const packs = Object.entries(build.packs).map(([pack, p]) =>
  `pack ${pack} ${p.bundles.map(([name, size]) => `${name.split('.')[0]} ${mb(size)}`).join(' + ')}`);
console.log(`download: wasm ${mb(wasmGz)} + js ${mb(jsGz)} gzipped = ${mb(wasmGz + jsGz)}; ${packs.join('; ')}`);

const server = await h.startServer();
const browser = await h.launchBrowser();
try {
  const times = [], phases = [];
  for (let i = 0; i < runs; ++i) {
    const {context, page} = await h.openPage(browser, 'phone');
    await page.goto(server.url);
    await h.waitForTitle(page);
    times.push(await page.evaluate(() => window.dressupFirstFrameMs));
    phases.push(await page.evaluate(() => Object.fromEntries(performance.getEntriesByType('mark')
      .filter((m) => m.name.startsWith('dressup-')).map((m) => [m.name.slice(8), Math.round(m.startTime)]))));
    await context.close();
  }
  console.log(`navigation to the first title frame: median ${median(times).toFixed(0)} ms ` +
              `(runs: ${times.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`  phases of each run (ms from navigation): ${phases.map((p) => JSON.stringify(p)).join(' ')}`);

  for (const rate of [1, 4]) {
    for (const device of Object.keys(h.DEVICES)) {
      const {context, page} = await h.openPage(browser, device);
      if (rate !== 1) {
        const cdp = await context.newCDPSession(page);
        await cdp.send('Emulation.setCPUThrottlingRate', {rate});
      }
      await page.addInitScript(() => {
        window.dressupFrameTimes = [];
        const each = (t) => { window.dressupFrameTimes.push(t); requestAnimationFrame(each); };
        requestAnimationFrame(each);
      });
      await page.goto(server.url);
      await h.waitForTitle(page);
      const box = await h.canvasBox(page);
      await page.evaluate(() => {
        window.Module.ccall('web_frame_stats_reset', null, [], []);
        window.dressupFrameTimes = [];
      });
      let heap = null;
      // The steps whose frames went over 8 ms, and how many.
      const longSteps = [];
      let over = 0;
      for (const step of TOUR) {
        if (step.ends) break;
        if (step.tap) await page.touchscreen.tap(...Object.values(h.pagePoint(box, step.tap)));
        else if (step.drag) await h.touchDrag(page, step.drag.map((p) => h.pagePoint(box, p)));
        else if (step.back) await page.goBack();
        await h.frames(page, step.wait);
        const now = (await h.frameStats(page)).over8Ms ?? 0;
        if (now > over) longSteps.push(`${step.name} ${now - over}`);
        over = now;
        if (step.name === 'the first gloves') {
          heap = await page.evaluate(() => ({wasm: window.Module.HEAP8.length,
                                             js: performance.memory ? performance.memory.usedJSHeapSize : 0}));
        }
      }
      const stats = await h.frameStats(page);
      const gaps = await page.evaluate(() => window.dressupFrameTimes.slice(1).map((t, i) => t - window.dressupFrameTimes[i]));
      console.log(`${device}${rate === 1 ? '' : ` at ${rate}x CPU slowdown`}: the game's own work per frame over ` +
                  `${stats.frames} frames: longest ${stats.longestMs.toFixed(2)} ms, 99th percentile ` +
                  `${stats.p99Ms.toFixed(2)} ms, mean ${stats.meanMs.toFixed(2)} ms, ${stats.over8Ms ?? '?'} over 8 ms` +
                  `${longSteps.length ? ` (${longSteps.join(', ')})` : ''}; ` +
                  `frames missed: ${gaps.filter((g) => g > 20).length} gaps over 20 ms of ${gaps.length}, ` +
                  `longest ${Math.max(0, ...gaps).toFixed(1)} ms; ` +
                  `heap in the studio: ` +
                  `wasm memory ${mb(heap.wasm)}, JS heap ${mb(heap.js)}`);
      await context.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
