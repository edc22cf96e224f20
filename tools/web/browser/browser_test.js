// The web build played on a phone-shaped headless Chromium (390x844 CSS pixels at 3x, touch):
//   boot -> buy an item -> a rewarded ad -> battle -> unlock and hold a turret (a second finger meanwhile) ->
//   coins rise -> the page hidden (pause and save) -> the browser's Back (to the selection) ->
//   reload offline from the service worker -> coins and item kept; a second tab on the same
//   progress is told the game is open elsewhere and changes nothing.
// Screenshots in portrait and landscape go to OUT (compare with the native window's).
//   node browser_test.js URL OUT
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { launch } = require('./chromium');
const { GamePage, sleep } = require('./game_page');

const url = process.argv[2];
const out = process.argv[3] || '.';
fs.mkdirSync(out, { recursive: true });

const steps = [];
async function step(name, body) {
  const t0 = Date.now();
  try {
    await body();
    steps.push(`ok   ${name} (${Date.now() - t0} ms)`);
    console.log(steps[steps.length - 1]);
  } catch (e) {
    console.log(`FAIL ${name}: ${e.stack || e}`);
    throw e;
  }
}

(async () => {
  const browser = await launch();
  let game;
  try {
    await step('boot: the first frame, then the selection scene', async () => {
      game = await GamePage.open(browser, url);
      const ms = await game.firstFrame();
      console.log(`     first frame after ${Math.round(ms)} ms`);
      await game.waitScene('charSelect');
      const canvas = await game.page.evaluate(() => [canvas.width, canvas.height]);
      assert.deepStrictEqual(canvas, [1170, 2532], 'the canvas is drawn at 3 device pixels per CSS pixel');
      // A first visit starts with the first arrival's coins (granted as the selection starts).
      await game.waitFor('the first arrival\'s 500 coins', async () => (await game.saved('coin')) === 500);
    });

    await step('sound starts with the first touch; buy an item by touch: coins and item together; a rewarded ad pays', async () => {
      // As a phone's browser holds a page's sound until it is touched (headless Chromium lets it
      // play at once: held here by hand before the first touch).
      const sound = () => game.page.evaluate(() => window.hitroom.module.SDL2.audioContext.state);
      await game.page.evaluate(() => window.hitroom.module.SDL2.audioContext.suspend());
      assert.strictEqual(await sound(), 'suspended');
      await game.tap('Canvas/playerPanel/itemCard/btnBuy');
      await game.waitFor('the sound after the first touch', async () => (await sound()) === 'running', 3000);
      await game.waitFor('the purchase', async () => (await game.saved('parts0', 0)) === 1);
      assert.strictEqual(await game.saved('coin'), 400);
      await game.screenshot(path.join(out, 'selection-portrait.png'));
      // The first weapon costs more than a first arrival holds: a rewarded ad from the local
      // provider pays for it (the button shows once an ad is ready; the ad closes by itself).
      await game.tap('Canvas/btnFreeCoin', 45000);
      await game.waitFor('the rewarded ad\'s coins', async () => (await game.saved('coin')) === 2900, 30000);
      await game.turn(true);
      await game.waitFor('the relayout to landscape', async () =>
        (await game.page.evaluate(() => [canvas.width, canvas.height])).join('x') === '2532x1170');
      await game.screenshot(path.join(out, 'selection-landscape.png'));
      await game.turn(false);
    });

    await step('battle: unlock the turret, hold it down, a second finger meanwhile', async () => {
      await game.tap('Canvas/playerPanel/btnPlay');
      await game.waitScene('game');
      await sleep(1500);
      await game.tap('Canvas/bar/btn#2/btnUnlock');
      await game.waitFor('the unlock', async () => (await game.saved('coin')) === 2100);
      await game.tap('Canvas/getAtkObjUI/btnClose');
      await game.tap('Canvas/bar/btn#2/btnAtkObj');
      const floor = { x: 195, y: 567 };
      await game.touches('touchStart', { 0: floor });
      await sleep(1500);
      // A second finger lands on the floor elsewhere and lifts: the first keeps its turret.
      await game.touches('touchStart', { 0: floor, 1: { x: 100, y: 300 } });
      await sleep(300);
      await game.touches('touchMove', { 0: floor });
      await sleep(2500);
      await game.screenshot(path.join(out, 'battle-portrait.png'));
      await game.touches('touchEnd', {});
      await sleep(1500);
    });

    await step('coins rise, and a hidden page saves them', async () => {
      await game.hideAndShow();
      const coins = await game.saved('coin');
      assert.ok(coins > 2100, `the turret earned coins (saved ${coins})`);
      game.coinsEarned = coins;
      await game.turn(true);
      await sleep(800);
      await game.screenshot(path.join(out, 'battle-landscape.png'));
      await game.turn(false);
    });

    await step('the browser\'s Back leaves the battle for the selection', async () => {
      await game.page.evaluate(() => history.back());
      await game.waitScene('charSelect');
      await game.saved_to_indexeddb();
    });

    await step('installable; reload offline: the service worker serves the game, the progress is kept', async () => {
      await game.page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, { timeout: 20000 });
      // Chromium's own judgement of the manifest, icons and worker: it can go on a home screen.
      const { installabilityErrors } = await game.page.send('Page.getInstallabilityErrors');
      assert.deepStrictEqual(installabilityErrors, [], 'installable');
      const coins = await game.saved('coin');
      assert.ok(coins >= game.coinsEarned, 'leaving the battle keeps its coins');
      await game.page.setOfflineMode(true);
      await game.page.reload({ waitUntil: 'load' });
      await game.firstFrame();
      await game.waitScene('charSelect');
      assert.strictEqual(await game.saved('coin'), coins, 'the coins survive the reload');
      assert.strictEqual(await game.saved('parts0', 0), 1, 'the item survives the reload');
      await game.page.setOfflineMode(false);
    });

    await step('a second tab on the same progress says the game is open elsewhere', async () => {
      const coins = await game.saved('coin');
      const second = await GamePage.open(browser, url);
      await second.page.waitForFunction(() => getComputedStyle(document.getElementById('stopped')).display !== 'none',
        { timeout: 30000 });
      const text = await second.page.evaluate(() => document.getElementById('stopped').innerText);
      assert.match(text, /open elsewhere/);
      await second.page.close();
      await sleep(500);
      assert.strictEqual(await game.saved('coin'), coins, 'the first tab keeps its coins');
      await game.tap('Canvas/playerPanel/btnPlay');
      await game.waitScene('game');
    });
    console.log(`${steps.length} passed, 0 failed`);
  } catch (e) {
    if (game) {
      console.log('last page messages:\n  ' + game.log.slice(-15).join('\n  '));
      await game.page.screenshot({ path: path.join(out, 'failure.png') }).catch(() => {});
      console.log(`the page as it was: ${path.join(out, 'failure.png')}`);
    }
    console.log(`${steps.length} passed, 1 failed`);
    process.exitCode = 1;
  } finally {
    await browser.close();
  }
})();
