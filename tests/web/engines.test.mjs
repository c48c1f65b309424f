// The browser build in the two other engines phones run, WebKit and Gecko
// (Chromium's plays the whole tour in play.test.mjs): the touch
// play-through's main steps, from the title through PLAY and a model to an
// item put on in the studio, with sound held until the first tap and no
// error on the console. The studio is compared with the desktop build run
// headless over the same steps.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {openGecko, openWebKit, startDisplay, startSoundServer} from './engines.mjs';
import * as h from './harness.mjs';
import {TOUR} from './tour.mjs';

// As play.test.mjs compares Chromium's drawing with the desktop's.
const PIXEL_THRESHOLD = 40;
const MAX_LASTING = 0.005;
const MAX_MEAN = 10;

// A phone's viewport; MiniBrowser's window is never narrower than 447 CSS px.
const VIEWPORT = {width: 390, height: 844};

const step = (name) => TOUR.find((s) => s.name === name);
const PLAY = step('Play'), MODEL = step('the first model');
const CATEGORY = step('the hairstyle category'), ITEM = step('the second hairstyle');
const ITEM_WAIT = 30;  // frames after the item's tap before the studio's shot

let display, sound, server;
before(async () => {
  server = await h.startServer();
  display = await startDisplay();
  sound = await startSoundServer();
});
after(async () => {
  const left = [];
  if (sound && await sound.stop()) left.push('pulseaudio');
  if (display && await display.stop()) left.push('Xvfb');
  await server?.close();
  assert.deepEqual(left, [], 'processes that had to be killed');
});

const ENGINES = [
  {name: 'WebKit', open: () => openWebKit({display: display.display, viewport: VIEWPORT})},
  {name: 'Gecko', open: () => openGecko({display: display.display, sound: sound.server, viewport: VIEWPORT})},
];

// The pictures a scene shows, with how many times each.
function shown(dump) {
  const count = new Map();
  for (const n of h.nodes(dump)) if (n.picture && n.visible !== false) count.set(n.picture, (count.get(n.picture) || 0) + 1);
  return count;
}

// The pictures `after` shows more often than `before`.
function added(before, after) {
  const a = shown(after), b = shown(before);
  return [...a].filter(([p, n]) => n > (b.get(p) || 0)).map(([p]) => p).sort();
}

for (const engine of ENGINES) {
  test(`in ${engine.name}: the title, PLAY, a model and a hairstyle put on in the studio, ` +
       'sound starting on the first tap, no console error', async (t) => {
    const page = await engine.open();
    let closed = false;
    try {
      assert.equal(await page.goto(server.url), 'before the game', 'the page\'s recorder came in before the game');
      const canvasLine = await page.waitForConsole(/^engines-canvas /);
      const box = JSON.parse(canvasLine.slice('engines-canvas '.length));
      t.diagnostic(`canvas ${box.width}x${box.height} CSS px`);
      const tap = (point) => {
        const p = h.pagePoint(box, point);
        return page.tap(p.x, p.y);
      };

      // The title, as the tour lets it run before PLAY; nothing is evaluated
      // in Gecko's page before the first tap (it would count as a gesture).
      await page.waitForConsole(/^engines-frames 120$/);
      let log = await page.log();
      assert.ok(log.audio.length > 0, 'the game made its audio context on the title');
      assert.equal(log.audio.at(-1), 'suspended', `the audio context before any tap: ${log.audio}`);
      if (engine.name === 'WebKit') {
        assert.equal(await page.evaluate(() => navigator.userActivation.hasBeenActive), false,
                     'the driver\'s scripts gave the page no gesture');
      }

      await tap(PLAY.tap);
      await page.waitForConsole(/^audio-state running/, 10000);
      await h.waitForScreen(page, 'Selection');
      await tap(MODEL.tap);
      await h.waitForScreen(page, 'MakeUpLayer');
      await tap(CATEGORY.tap);
      await h.frames(page, CATEGORY.wait);
      const beforeItem = await h.sceneDump(page);
      await tap(ITEM.tap);
      await h.frames(page, ITEM_WAIT);
      const afterItem = await h.sceneDump(page);
      await h.frames(page, 2);
      const shot = await page.canvasShot(box);

      const input = await page.evaluate(() => window.__input);
      if (engine.name === 'WebKit') {
        // WebKitGTK reports no touch support and turns touch actions into
        // mouse events: there the mouse stands in for the finger.
        t.diagnostic(`the mouse stands in for touch: ${input.mouse} presses, ${input.touch} touches reached the page`);
        assert.ok(input.mouse >= 4, `the four presses reached the page: ${JSON.stringify(input)}`);
      } else {
        assert.ok(input.touch >= 4, `the four taps reached the page as touches: ${JSON.stringify(input)}`);
      }

      const size = {width: afterItem.visibleSize[0], height: afterItem.visibleSize[1]};
      assert.deepEqual(size, {width: Math.round(box.width), height: Math.round(box.height)},
                       'the drawing buffer is the canvas\'s CSS size at ratio 1');
      const desktop = h.runDesktop([
        {tap: null, wait: 120}, {tap: PLAY.tap, wait: PLAY.wait}, {tap: MODEL.tap, wait: MODEL.wait},
        {tap: CATEGORY.tap, wait: CATEGORY.wait, dump: 'before'},
        {tap: ITEM.tap, wait: ITEM_WAIT, shot: 'studio', dump: 'after'},
      ], size);
      try {
        const put = added(beforeItem, afterItem);
        assert.ok(put.length > 0, 'the hairstyle added pictures to the scene');
        assert.deepEqual(put, added(desktop.dumps.before, desktop.dumps.after),
                         'the hairstyle put on the pictures it puts on in the desktop build');
        const file = path.join(desktop.dir, `${engine.name}-studio.png`);
        fs.writeFileSync(file, shot);
        const r = await h.comparePictures(page, file, desktop.shots.studio, PIXEL_THRESHOLD);
        t.diagnostic(`the studio against the desktop's: ${(r.differing * 100).toFixed(2)} % of blocks differ, ` +
                     `${(r.lasting * 100).toFixed(2)} % beyond spots, mean ${r.mean.toFixed(2)}`);
        assert.ok(r.lasting <= MAX_LASTING && r.mean <= MAX_MEAN,
                  `the studio is drawn unlike the desktop's (${JSON.stringify(r)}, ${file})`);
      } catch (e) {
        e.message += ` (the shots are kept in ${desktop.dir})`;
        throw e;
      }
      fs.rmSync(desktop.dir, {recursive: true, force: true});

      log = await page.log();
      assert.deepEqual(log.errors, [], 'no error on the console');
      // A figure, not a test of speed.
      t.diagnostic(`first title frame ${(await page.evaluate(() => window.dressupFirstFrameMs)).toFixed(0)} ms ` +
                   'after navigation');
      closed = true;
      assert.equal(await page.close(), false, `${engine.name} left processes behind`);
    } finally {
      if (!closed) await page.close();
    }
  });
}
