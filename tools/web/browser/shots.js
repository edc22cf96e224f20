// Screenshots of the game in the browser at the window's three shapes (1280x720, 720x1280,
// 2400x1080 CSS pixels at 1x): the selection, and the battle with a turret held.
//   node tools/web/browser/shots.js URL OUT   (URL: the site served, as by tools/web.sh)
'use strict';
const fs = require('fs');
const path = require('path');
const { launch } = require('./chromium');
const { GamePage, sleep } = require('./game_page');

const [url, out = '.'] = process.argv.slice(2);
fs.mkdirSync(out, { recursive: true });

(async () => {
  for (const [w, h] of [[1280, 720], [720, 1280], [2400, 1080]]) {
    const browser = await launch();
    try {
      const page = await browser.newPage();
      await page.setViewport({ width: w, height: h, deviceScaleFactor: 1, hasTouch: true });
      const game = new GamePage(page);
      await page.goto(url, { waitUntil: 'load' });
      await game.firstFrame();
      await game.waitScene('charSelect');
      await game.waitFor('the first coins', async () => (await game.saved('coin')) === 500);
      await sleep(1500);
      await game.screenshot(path.join(out, `${w}x${h}-selection.png`));
      // The turret costs more than a first arrival holds: a rewarded ad pays for it.
      await game.tap('Canvas/btnFreeCoin', 45000);
      await game.waitFor('the rewarded ad\'s coins', async () => (await game.saved('coin')) > 500, 30000);
      await game.tap('Canvas/playerPanel/btnPlay');
      await game.waitScene('game');
      await sleep(1500);
      await game.tap('Canvas/bar/btn#2/btnUnlock');
      await game.tap('Canvas/getAtkObjUI/btnClose');
      await game.tap('Canvas/bar/btn#2/btnAtkObj');
      const floor = { x: w / 2, y: h * (w > h ? 0.78 : 0.68) };
      await game.touches('touchStart', { 0: floor });
      await sleep(3000);
      await game.screenshot(path.join(out, `${w}x${h}-battle.png`));
      await game.touches('touchEnd', {});
      console.log(`${w}x${h}: shots taken`);
    } finally {
      await browser.close();
    }
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
