import * as h from './harness.mjs';
import {TOUR} from './tour.mjs';
const server = await h.startServer('/tmp/web-prof');
const browser = await h.launchBrowser();
const {context, page} = await h.openPage(browser, 'tablet');
await page.goto(server.url);
await h.waitForTitle(page);
console.log('first frame', await page.evaluate(() => window.dressupFirstFrameMs), JSON.stringify(await page.evaluate(() => performance.getEntriesByType('navigation')[0].toJSON())).slice(0, 0));
const box = await h.canvasBox(page);
for (const step of TOUR) {
  if (step.ends) break;
  await page.evaluate(() => window.Module.ccall('web_frame_stats_reset', null, [], []));
  if (step.tap) await page.touchscreen.tap(...Object.values(h.pagePoint(box, step.tap)));
  else if (step.drag) await h.touchDrag(page, step.drag.map((p) => h.pagePoint(box, p)));
  else if (step.back) await page.goBack();
  await h.frames(page, step.wait);
  const s = await h.frameStats(page);
  console.log(step.name.padEnd(40), s.frames, s.longestMs.toFixed(1), s.p99Ms.toFixed(1), s.meanMs.toFixed(2));
}
await browser.close(); await server.close();
