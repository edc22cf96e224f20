// Figures of the web build in headless Chromium (software WebGL), printed, never checked:
//   - the game page's first frame after navigation, from a local server (several fresh visits);
//   - bench_turrets_window in a page of its own: 20 turrets firing, frame times at WxH.
//   node tools/web/browser/bench_page.js SITE_URL BENCH_URL [WxH] [FRAMES]   (the site and build/web/bench served)
'use strict';
const { launch } = require('./chromium');
const { GamePage } = require('./game_page');

const [siteUrl, benchUrl, size = '1280x720', frames = '300'] = process.argv.slice(2);

(async () => {
  const firsts = [];
  for (let i = 0; i < 5; ++i) {
    const browser = await launch();
    try {
      const game = await GamePage.open(browser, siteUrl);
      firsts.push(await game.firstFrame());
    } finally {
      await browser.close();
    }
  }
  firsts.sort((a, b) => a - b);
  console.log(`first frame of the game page (fresh profile, 390x844 at 3x): median ${Math.round(firsts[2])} ms, ` +
              `all ${firsts.map(Math.round).join(', ')} ms`);

  const [w, h] = size.split('x').map(Number);
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: w, height: h, deviceScaleFactor: 1 });
    const lines = [];
    const done = new Promise((resolve) => page.on('console', (m) => {
      lines.push(m.text());
      if (m.text().includes('bench_turrets_window done')) resolve();
    }));
    await page.goto(`${benchUrl}?${size}&${frames}`, { waitUntil: 'load' });
    await Promise.race([done, new Promise((_, reject) => setTimeout(() => reject(new Error('no result in 240 s')), 240000))]);
    for (const l of lines) if (/^(bench_turrets_window|  )/.test(l) && !l.includes('done')) console.log(l);
  } finally {
    await browser.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
