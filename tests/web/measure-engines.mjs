// The first title frame in each engine phones run (a measuring script, not
// a test):  node tests/web/measure-engines.mjs [RUNS]
// Navigation to the first title frame (window.dressupFirstFrameMs) on
// 127.0.0.1, the median of RUNS first visits (default 3) with a fresh
// browser profile each: Chromium headless at 390x844, WebKit (MiniBrowser,
// 447 CSS px wide at the least) and Gecko in windows of their own display.
import {openGecko, openWebKit, startDisplay, startSoundServer} from './engines.mjs';
import * as h from './harness.mjs';

const runs = Number(process.argv[2] || 3);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const viewport = {width: 390, height: 844};

const server = await h.startServer();
const display = await startDisplay();
const sound = await startSoundServer();
const times = {Chromium: [], WebKit: [], Gecko: []};
try {
  const chromium = await h.launchBrowser();
  try {
    for (let i = 0; i < runs; ++i) {
      const {context, page} = await h.openPage(chromium, 'phone');
      await page.goto(server.url);
      await h.waitForTitle(page);
      times.Chromium.push(await page.evaluate(() => window.dressupFirstFrameMs));
      await context.close();
    }
  } finally {
    await chromium.close();
  }
  const engines = {WebKit: () => openWebKit({display: display.display, viewport}),
                   Gecko: () => openGecko({display: display.display, sound: sound.server, viewport})};
  // Interleaved, so that the machine's load falls on both alike.
  for (let i = 0; i < runs; ++i) {
    for (const [name, open] of Object.entries(engines)) {
      const page = await open();
      try {
        await page.goto(server.url);
        await page.waitForConsole(/^engines-canvas /);
        times[name].push(await page.evaluate(() => window.dressupFirstFrameMs));
      } finally {
        await page.close();
      }
    }
  }
} finally {
  await sound.stop();
  await display.stop();
  await server.close();
}
for (const [name, t] of Object.entries(times)) {
  console.log(`${name}: navigation to the first title frame, median ${median(t).toFixed(0)} ms ` +
              `(runs: ${t.map((x) => x.toFixed(0)).join(', ')})`);
}
