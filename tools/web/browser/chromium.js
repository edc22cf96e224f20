// Starts headless Chromium for the web build's checks: the browser found on PATH (chromium,
// chromium-browser, google-chrome) or named by HITROOM_CHROMIUM; software WebGL (SwiftShader);
// no network of its own; the sandbox off only when running as root, which Chromium requires.
// It is driven through the DevTools pipe (devtools.js).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Browser } = require('./devtools');

function findChromium() {
  const named = process.env.HITROOM_CHROMIUM;
  if (named) {
    if (!fs.existsSync(named)) throw new Error(`HITROOM_CHROMIUM names ${named}, which does not exist`);
    return named;
  }
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'google-chrome-stable']) {
      const file = path.join(dir || '.', name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no Chromium found: install Debian\'s chromium, or set HITROOM_CHROMIUM to a Chromium or Chrome binary');
}

async function launch(options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hitroom-chromium-'));
  const args = [
    '--headless=new',
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    // Nothing but the local page: no updates, sync, metrics or component downloads.
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-default-apps', '--disable-extensions', '--no-first-run', '--no-default-browser-check',
    '--metrics-recording-only', '--disable-domain-reliability', '--disable-breakpad',
    '--disable-features=Translate,MediaRouter,OptimizationHints',
    // A hidden or covered page must keep its frames coming while the test drives it.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
    // Many protocol messages in a row are the test's, not a page flooding the browser.
    '--disable-ipc-flooding-protection',
    // Screenshots in the same colours on every machine; no prompts, keyrings or scrollbars.
    '--force-color-profile=srgb', '--hide-scrollbars', '--disable-popup-blocking', '--disable-prompt-on-repost',
    '--password-store=basic', '--use-mock-keychain', '--disable-hang-monitor', '--disable-field-trial-config',
    // The page's sound plays into nothing (a machine without a sound device still runs it).
    '--mute-audio',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  if (options.windowSize) args.push(`--window-size=${options.windowSize[0]},${options.windowSize[1]}`);
  if (options.extraArgs) args.push(...options.extraArgs);
  let browser;
  try {
    browser = await Browser.launch(findChromium(), args);
  } catch (e) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw e;
  }
  // The profile goes once the browser has let go of it (it may still be writing as it quits):
  // before close() returns, so a script that exits at once after it leaves nothing behind.
  const gone = () => {
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
    } catch {
      // left for the system's cleaning of /tmp
    }
  };
  browser.once('disconnected', () => setTimeout(gone, 500));
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    gone();
  };
  return browser;
}

module.exports = { launch, findChromium };
