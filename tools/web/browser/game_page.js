// The game's page in a headless Chromium tab, driven as a phone would drive it: touches through
// the DevTools protocol, and questions to the running game through the page's read-only exports
// (platform/app/web_page.cpp): the scene, where an interface element is, a saved value.
'use strict';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A phone held upright (390x844 CSS pixels at 3x, touch), or turned.
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const phone = (landscape) => (landscape
  ? { ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: true }
  : { ...PHONE, isLandscape: false });

class GamePage {
  constructor(page) {
    this.page = page;
    this.log = [];
    page.on('console', (m) => this.log.push(m.text()));
    page.on('pageerror', (e) => this.log.push('page error: ' + e.message));
  }

  static async open(browser, url, { landscape = false } = {}) {
    const page = await browser.newPage();
    await page.emulate({ viewport: phone(landscape), userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) Mobile' });
    const game = new GamePage(page);
    await page.goto(url, { waitUntil: 'load' });
    return game;
  }

  // Turned, and the game laid out again for the new shape (its canvas at the new size, and a
  // frame drawn after it), so an element asked for next is where the player sees it.
  async turn(landscape) {
    const v = phone(landscape);
    await this.page.setViewport(v);
    const size = `${v.width * v.deviceScaleFactor}x${v.height * v.deviceScaleFactor}`;
    await this.page.waitForFunction((s) => `${canvas.width}x${canvas.height}` === s, { timeout: 10000 }, size);
    await this.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 100)))));
  }

  // Waits for the game's first frame; milliseconds from the start of the navigation.
  async firstFrame(timeout = 60000) {
    await this.page.waitForFunction(() => window.hitroom && window.hitroom.firstFrameAt !== null, { timeout, polling: 50 });
    return this.page.evaluate(() => window.hitroom.firstFrameAt);
  }

  ask(what, ...args) {
    return this.page.evaluate((w, a) => window.hitroom.module.hitroomAsk[w](...a), what, args);
  }

  scene() { return this.ask('scene'); }

  saved(key, fallback = -1) { return this.ask('saved', key, fallback); }

  async waitScene(name, timeout = 30000) {
    const until = Date.now() + timeout;
    while (Date.now() < until) {
      if ((await this.scene()) === name) return;
      await sleep(100);
    }
    throw new Error(`the scene "${name}" did not come (still "${await this.scene()}")\n${this.log.slice(-20).join('\n')}`);
  }

  async waitFor(what, test, timeout = 20000) {
    const until = Date.now() + timeout;
    let last;
    while (Date.now() < until) {
      last = await test();
      if (last) return last;
      await sleep(100);
    }
    throw new Error(`${what}: not within ${timeout} ms`);
  }

  // The centre of an interface element in CSS pixels, or null when it is hidden or absent.
  async center(path) {
    const text = await this.ask('elementCenter', path);
    if (!text) return null;
    const ratio = await this.page.evaluate(() => window.devicePixelRatio);
    const [x, y] = text.split(' ').map(Number);
    return { x: x / ratio, y: y / ratio };
  }

  // Touch points: { id: {x, y} } of the fingers down now; each call says which are down after.
  async touches(type, points) {
    await this.page.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: Object.entries(points).map(([id, p]) => ({ x: p.x, y: p.y, id: Number(id), radiusX: 4, radiusY: 4, force: 1 })),
    });
  }

  async tapAt(p, holdMs = 80) {
    await this.touches('touchStart', { 0: p });
    await sleep(holdMs);
    await this.touches('touchEnd', {});
    await sleep(120);
  }

  async tap(path, timeout) {
    const p = await this.waitFor(`the element ${path} on screen`, () => this.center(path), timeout);
    await this.tapAt(p);
  }

  // Every write so far copied to IndexedDB.
  saved_to_indexeddb() { return this.page.evaluate(() => window.hitroom.module.hitroomSaved()); }

  // The page hidden and shown again, as a phone does when another app comes up: the game pauses
  // and saves on the way out.
  async hideAndShow() {
    const set = (hidden) => this.page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await set(true);
    await this.saved_to_indexeddb();
    await set(false);
  }

  async screenshot(file) {
    await sleep(300);
    await this.page.screenshot({ path: file });
  }
}

module.exports = { GamePage, sleep, PHONE };
