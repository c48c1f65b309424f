// The web build played by touch in chromium, on a phone and a tablet, and
// compared with the desktop build run headless over the same steps.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import * as h from './harness.mjs';
import {TOUR} from './tour.mjs';

// The browser's WebGL drawing against the desktop's software drawing, in
// blocks of 4 by 4 pixels: a block differs when a channel of its average is
// more than 40 of 255 apart; after the spots smaller than about 20 pixels
// are taken away (the random sparkles of the title and the sun effect in
// real time), at most 0.5 % of the blocks may still differ, and the mean
// difference must stay under 10 of 255.
const PIXEL_THRESHOLD = 40;
const MAX_LASTING = 0.005;
const MAX_MEAN = 10;


const shared = h.shareBrowserAndServer();

// The opacity of every sprite, by its place in the tree.
function opacities(dump) {
  return h.nodes(dump).map((n) => [n.picture, n.opacity]);
}

for (const device of Object.keys(h.DEVICES)) {
  describe(`on a ${device}`, () => {
    test('a touch play-through of every screen draws what the desktop draws and calls the activity as it does',
         async (t) => {
      const {context, page, log} = await h.openPage(shared.browser, device);
      await page.goto(shared.server.url);
      await h.waitForTitle(page);
      const box = await h.canvasBox(page);
      const size = await page.evaluate(() => ({width: document.getElementById('canvas').width,
                                              height: document.getElementById('canvas').height}));
      assert.equal(size.width, Math.round(box.width), 'the drawing buffer is the CSS size at ratio 1');
      const desktop = h.runDesktop(TOUR.map((s) => ({...s, key: s.back})), size);

      const webShots = {};
      let beforeErase = null;
      for (const step of TOUR) {
        if (step.tap) await page.touchscreen.tap(...Object.values(h.pagePoint(box, step.tap)));
        else if (step.drag) await h.touchDrag(page, step.drag.map((p) => h.pagePoint(box, p)));
        else if (step.back) await page.goBack();
        if (step.ends) break;
        await h.frames(page, step.wait);
        if (step.screen) await h.waitForScreen(page, step.screen);
        if (step.name === 'the fourth lens') beforeErase = await h.sceneDump(page);
        if (step.name === 'an eraser drag over the eyes') {
          const before = opacities(beforeErase), now = opacities(await h.sceneDump(page));
          const faded = now.filter(([pic, o], i) => before[i] && before[i][0] === pic && o < before[i][1]);
          assert.ok(faded.length > 0, 'the eraser drag faded some make-up');
        }
        if (step.shot) {
          await h.picturesDecoded(page);
          await h.frames(page, 2);
          webShots[step.shot] = path.join(desktop.dir, `web-${step.shot}.png`);
          await page.locator('#canvas').screenshot({path: webShots[step.shot]});
        }
      }

      // Exit: the game ends, the sound stops and the page says so.
      await page.locator('#message').waitFor({state: 'visible', timeout: 10000});
      assert.match(await page.locator('#message-text').textContent(), /left the game/);
      assert.ok(await page.locator('#message-button').isVisible(), 'the page offers to start again');
      assert.ok(log.audio.includes('closed'), 'the sound was closed');

      const unlike = [];
      for (const [name, file] of Object.entries(webShots)) {
        const r = await h.comparePictures(page, file, desktop.shots[name], PIXEL_THRESHOLD);
        const share = `${(r.differing * 100).toFixed(2)} % of blocks differ, ${(r.lasting * 100).toFixed(2)} % beyond spots`;
        t.diagnostic(`${name}: ${share}, mean ${r.mean.toFixed(2)}`);
        if (r.lasting > MAX_LASTING || r.mean > MAX_MEAN) unlike.push(`${name} (${share}, ${file})`);
      }
      assert.deepEqual(unlike, [], 'screens unlike the desktop\'s');

      const expected = desktop.records.filter((r) => r.kind === 'activity')
        .map((r) => (r.call === 'showMoreApps' ? [r.call, r.args[2]] : [r.call]));
      const called = await page.evaluate(() => window.dressupActivityLog);
      assert.deepEqual(called, expected);
      assert.deepEqual(log.errors, [], 'no error on the console');
      await context.close();
      fs.rmSync(desktop.dir, {recursive: true, force: true});
    });
  });
}
