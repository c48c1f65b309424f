// A first visit as a phone meets it: the title before the rest of the pack,
// the rest arriving behind it while the game plays, each file downloaded
// once, a tablet's crisper pack, and the service worker's copy.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import * as h from './harness.mjs';

const TITLE_PLAY = [480, 558];
const SELECTION_MODEL = [197, 485];
const build = JSON.parse(fs.readFileSync(path.join(h.WEB_DIR, 'build.json'), 'utf8'));

const shared = h.shareBrowserAndServer();

const bundleOf = (url) => /\/((title|rest)-\d)\.[0-9a-f]+\.pack$/.exec(url)?.[1];

describe('a first visit', () => {
  test('under Slow 4G reaches the title with the code and the title\'s pictures alone', async (t) => {
    const {context, page, log} = await h.openPage(shared.browser, 'phone');
    const network = await h.recordNetwork(page, h.NETWORKS.slow4g);
    await page.goto(shared.server.url);
    await h.waitForTitle(page, 90000);
    const atTitle = network.finished();
    const before = atTitle.reduce((n, r) => n + r.bytes, 0);
    t.diagnostic(`title at ${(await page.evaluate(() => window.dressupFirstFrameMs)).toFixed(0)} ms, ` +
                 `${before} bytes before it: ${atTitle.map((r) => path.basename(r.url)).join(' ')}`);
    assert.ok(atTitle.some((r) => bundleOf(r.url) === 'title-1'), 'the title\'s pictures came first');
    assert.ok(!atTitle.some((r) => bundleOf(r.url) === 'rest-1'), 'the rest was still on its way');
    assert.ok(before < build.files[build.packs['1'].bundles[1][0]] / 2,
              'far fewer bytes than the rest of the pack came before the title');
    assert.deepEqual(log.errors, []);
    await context.close();
  });

  test('fetches each file once, the page and its service worker together, and a second visit plays offline',
       async (t) => {
    const own = await h.startServer();
    const {context, page, log} = await h.openPage(shared.browser, 'phone');
    await page.goto(own.url);
    await h.waitForTitle(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 30000, polling: 200});
    const served = own.requests.filter((r) => r.status === 200);
    const counts = {};
    for (const r of served) counts[r.path] = (counts[r.path] || 0) + 1;
    t.diagnostic(`first visit: ${served.length} files, ${served.reduce((n, r) => n + r.bytes, 0)} bytes sent`);
    assert.deepEqual(Object.entries(counts).filter(([, n]) => n > 1), [], 'no file was sent twice');
    assert.ok(!served.some((r) => bundleOf(r.path)?.endsWith('-2')), 'a phone never takes the double pack');

    await own.close();
    await context.setOffline(true);
    const before = own.requests.length;
    await page.reload();
    await h.waitForTitle(page);
    await h.frames(page, 120);
    await h.tapView(page, TITLE_PLAY);
    await h.waitForScreen(page, 'Selection');
    await h.picturesDecoded(page);
    assert.equal(own.requests.length, before, 'nothing reached the server');
    assert.deepEqual(log.errors, []);
    await context.close();
  });

  test('a tablet at ratio 2 takes the double pack', async () => {
    const own = await h.startServer();
    const context = await shared.browser.newContext({viewport: {width: 768, height: 1024}, deviceScaleFactor: 2,
                                              hasTouch: true, isMobile: true});
    const page = await context.newPage();
    await page.goto(own.url);
    await h.waitForTitle(page);
    await h.picturesDecoded(page, 30000);
    const bundles = own.requests.map((r) => bundleOf(r.path)).filter(Boolean);
    assert.deepEqual(bundles.sort(), ['rest-2', 'title-2']);
    assert.deepEqual((await h.sceneDump(page)).visibleSize, [1536, 1948], 'layout is the same, only sharper');
    await context.close();
    await own.close();
  });
});

describe('the rest of the pack, behind the title', () => {
  // Holds the rest's download until released, or spoils it once (`first`).
  async function holdRest(page, {first = null} = {}) {
    let release;
    const released = new Promise((r) => { release = r; });
    let spoiled = false;
    await page.route(/rest-1\.[0-9a-f]+\.pack$/, async (route) => {
      if (first && !spoiled) {
        spoiled = true;
        return first(route);
      }
      await released;
      await route.continue();
    });
    return release;
  }

  test('a screen whose pictures are still on their way shows the loading panel over it, and fills in once they come',
       async () => {
    const {context, page, log} = await h.openPage(shared.browser, 'phone');
    const release = await holdRest(page);
    await page.goto(shared.server.url);
    await h.waitForTitle(page);
    assert.ok(await page.locator('#arriving').isHidden(), 'the title has its pictures: no mark');
    await h.frames(page, 120);
    await h.tapView(page, TITLE_PLAY);
    await h.waitForScreen(page, 'Selection');
    // The selection screen's background is among what is missing: not a black screen, the panel.
    await page.locator('#loading').waitFor({state: 'visible', timeout: 5000});
    assert.match(await page.locator('#status').textContent(), /Loading the pictures/);
    assert.ok(await page.locator('#arriving').isHidden());
    assert.ok(await page.evaluate(() => window.Module.ccall('web_pictures_pending', 'number', [], [])) > 0);
    // The game goes on meanwhile, touched through the panel: a model can be chosen.
    await h.tapView(page, SELECTION_MODEL);
    release();
    await h.waitForScreen(page, 'MakeUpLayer');
    await h.picturesDecoded(page, 30000);
    await page.locator('#loading').waitFor({state: 'hidden', timeout: 5000});
    assert.ok(await page.locator('#arriving').isHidden());
    assert.deepEqual(log.errors, []);
    await context.close();
  });

  const restName = build.packs['1'].bundles[1][0];
  for (const c of [
    {name: 'breaks off', says: /Download stopped · Retry/, first: (route) => route.abort()},
    {name: 'arrives damaged', says: /Download damaged · Retry/, first: (route) => {
      const bytes = Buffer.from(fs.readFileSync(path.join(h.WEB_DIR, restName)));
      bytes[bytes.length >> 1] ^= 0xff;
      return route.fulfill({status: 200, body: bytes, contentType: 'application/octet-stream'});
    }},
  ]) test(`a download of the rest that ${c.name} is offered again, and the game goes on`, async () => {
    const {context, page} = await h.openPage(shared.browser, 'phone');
    const release = await holdRest(page, {first: c.first});
    release();
    await page.goto(shared.server.url);
    await h.waitForTitle(page);
    await h.frames(page, 120);
    await h.tapView(page, TITLE_PLAY);
    await h.waitForScreen(page, 'Selection');
    const mark = page.locator('#arriving');
    await mark.waitFor({state: 'visible', timeout: 5000});
    assert.match(await mark.textContent(), c.says);
    await mark.click();
    await h.picturesDecoded(page, 30000);
    await mark.waitFor({state: 'hidden', timeout: 5000});
    await context.close();
  });
});

describe('the service worker', () => {
  test('leaves navigations deeper in its scope to the network', async () => {
    const {context, page} = await h.openPage(shared.browser, 'phone');
    await page.goto(shared.server.url);
    await page.waitForFunction(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return r && r.active && r.active.state === 'activated';
    }, null, {timeout: 30000, polling: 200});
    const response = await page.goto(shared.server.url + 'a/b/c');
    assert.equal(response.status(), 404, 'not the game\'s page, whose files would not load there');
    await context.close();
  });
});
