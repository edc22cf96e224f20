// A small client of Chromium's DevTools protocol over --remote-debugging-pipe: what the web build's
// checks drive a tab with, and nothing from a package registry. Chromium reads commands on its
// fd 3 and writes replies and events on its fd 4, each message JSON ended by a NUL byte. Every
// tab is a target attached with a flat session, so one pipe carries them all (sessionId).
'use strict';
const { spawn } = require('child_process');
const { EventEmitter } = require('events');
const fs = require('fs');

// Splits the pipe's byte stream into messages at the NUL bytes; a message may arrive in many
// chunks and a chunk may hold many messages.
class Framer {
  constructor(onMessage) {
    this.onMessage = onMessage;
    this.pending = [];
  }

  push(chunk) {
    let start = 0;
    for (let end = chunk.indexOf(0); end !== -1; end = chunk.indexOf(0, start)) {
      this.pending.push(chunk.subarray(start, end));
      const text = Buffer.concat(this.pending).toString('utf8');
      this.pending = [];
      start = end + 1;
      this.onMessage(JSON.parse(text));
    }
    if (start < chunk.length) this.pending.push(chunk.subarray(start));
  }
}

class ProtocolError extends Error {}

// The pipe to one browser: numbered commands and their replies, events by session.
class Connection extends EventEmitter {
  constructor(writable, readable, { timeout = 120000 } = {}) {
    super();
    this.writable = writable;
    this.timeout = timeout;
    this.nextId = 1;
    this.calls = new Map();
    this.sessions = new Map();
    this.closed = null;
    const framer = new Framer((m) => this.dispatch(m));
    readable.on('data', (chunk) => framer.push(chunk));
    readable.on('close', () => this.close('the browser closed its end of the pipe'));
    readable.on('error', () => {}); // the close that follows says it
    writable.on('error', () => {});
  }

  send(method, params = {}, sessionId) {
    if (this.closed) return Promise.reject(new ProtocolError(`${method}: ${this.closed}`));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.calls.delete(id);
        reject(new ProtocolError(`${method}: no answer within ${this.timeout} ms`));
      }, this.timeout);
      this.calls.set(id, { method, resolve, reject, timer });
      this.writable.write(JSON.stringify(message) + '\0');
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const call = this.calls.get(message.id);
      if (!call) return;
      this.calls.delete(message.id);
      clearTimeout(call.timer);
      if (message.error) call.reject(new ProtocolError(`${call.method}: ${message.error.message}${message.error.data ? ` (${message.error.data})` : ''}`));
      else call.resolve(message.result);
      return;
    }
    const target = message.sessionId ? this.sessions.get(message.sessionId) : this;
    if (target) target.emit(message.method, message.params);
    if (message.method === 'Target.detachedFromTarget') {
      const session = this.sessions.get(message.params.sessionId);
      this.sessions.delete(message.params.sessionId);
      if (session) session.emit('detached');
    }
  }

  close(why) {
    if (this.closed) return;
    this.closed = why;
    for (const call of this.calls.values()) {
      clearTimeout(call.timer);
      call.reject(new ProtocolError(`${call.method}: ${why}`));
    }
    this.calls.clear();
    for (const session of this.sessions.values()) session.emit('detached');
    this.emit('closed', why);
  }
}

// One attached target's commands and events.
class Session extends EventEmitter {
  constructor(connection, sessionId) {
    super();
    this.connection = connection;
    this.id = sessionId;
    connection.sessions.set(sessionId, this);
  }

  send(method, params) { return this.connection.send(method, params, this.id); }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A function and its arguments as an expression the page runs (the arguments as JSON).
const call = (fn, args) => `(${fn})(...${JSON.stringify(args)})`;

// A tab: navigation, scripts, emulation, input, screenshots and what the page says.
class Page extends EventEmitter {
  constructor(browser, targetId, session) {
    super();
    this.browser = browser;
    this.targetId = targetId;
    this.session = session;
    session.on('Runtime.consoleAPICalled', (e) => this.emit('console', {
      type: () => e.type,
      text: () => e.args.map((a) => (a.value !== undefined ? String(a.value) : a.unserializableValue || a.description || '')).join(' '),
    }));
    session.on('Runtime.exceptionThrown', ({ exceptionDetails: d }) => {
      const error = new Error((d.exception && d.exception.description) || d.text);
      this.emit('pageerror', error);
    });
  }

  static async create(browser) {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(browser, targetId, new Session(browser.connection, sessionId));
    await Promise.all(['Page.enable', 'Runtime.enable', 'Network.enable'].map((m) => page.send(m)));
    return page;
  }

  send(method, params) { return this.session.send(method, params); }

  // Runs `start` and waits for the main frame's load event that follows it.
  async untilLoad(start, timeout) {
    let onLoad;
    const loaded = new Promise((resolve) => { onLoad = resolve; this.session.once('Page.loadEventFired', onLoad); });
    let timer;
    try {
      await start();
      await Promise.race([loaded, new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`no load event within ${timeout} ms`)), timeout);
      })]);
    } finally {
      clearTimeout(timer);
      this.session.off('Page.loadEventFired', onLoad);
    }
  }

  async goto(url, { timeout = 60000 } = {}) {
    await this.untilLoad(async () => {
      const { errorText } = await this.send('Page.navigate', { url });
      if (errorText) throw new Error(`${url}: ${errorText}`);
    }, timeout);
  }

  reload({ timeout = 60000 } = {}) {
    return this.untilLoad(() => this.send('Page.reload', {}), timeout);
  }

  // The value `fn(...args)` comes to in the page (awaited when a promise), as JSON gives it.
  async evaluate(fn, ...args) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression: call(fn, args), awaitPromise: true, returnByValue: true, userGesture: false,
    });
    if (exceptionDetails) {
      throw new Error(`in the page: ${(exceptionDetails.exception && exceptionDetails.exception.description) || exceptionDetails.text}`);
    }
    return result.value;
  }

  // Polls until `fn(...args)` is truthy in the page. A page between documents (no context to run
  // in for a moment) is asked again.
  async waitForFunction(fn, { timeout = 30000, polling = 100 } = {}, ...args) {
    const until = Date.now() + timeout;
    const test = `Promise.resolve(${call(fn, args)}).then(Boolean)`;
    let lastError = '';
    for (;;) {
      try {
        const { result, exceptionDetails } = await this.send('Runtime.evaluate', { expression: test, awaitPromise: true, returnByValue: true });
        if (!exceptionDetails && result.value) return;
        lastError = exceptionDetails ? `: ${(exceptionDetails.exception && exceptionDetails.exception.description) || exceptionDetails.text}` : '';
      } catch (e) {
        if (!/context/i.test(e.message)) throw e;
        lastError = `: ${e.message}`;
      }
      if (Date.now() >= until) throw new Error(`waiting for ${fn}: not within ${timeout} ms${lastError}`);
      await sleep(polling);
    }
  }

  // { width, height, deviceScaleFactor, isMobile, hasTouch, isLandscape } in CSS pixels.
  async setViewport(v) {
    await Promise.all([
      this.send('Emulation.setDeviceMetricsOverride', {
        width: v.width, height: v.height, deviceScaleFactor: v.deviceScaleFactor || 1, mobile: !!v.isMobile,
        screenOrientation: v.isLandscape ? { angle: 90, type: 'landscapePrimary' } : { angle: 0, type: 'portraitPrimary' },
      }),
      this.send('Emulation.setTouchEmulationEnabled', { enabled: !!v.hasTouch, maxTouchPoints: v.hasTouch ? 5 : 1 }),
    ]);
  }

  // A device: its viewport and the user agent its browser sends.
  async emulate({ viewport, userAgent }) {
    await Promise.all([this.setViewport(viewport), this.send('Emulation.setUserAgentOverride', { userAgent })]);
  }

  setOfflineMode(offline) {
    return this.send('Network.emulateNetworkConditions', { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  }

  async screenshot({ path }) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(path, Buffer.from(data, 'base64'));
  }

  async close() {
    await this.browser.send('Target.closeTarget', { targetId: this.targetId });
  }
}

// The browser process and its pipe.
class Browser extends EventEmitter {
  constructor(child) {
    super();
    this.child = child;
    this.stderr = [];
    child.stderr.on('data', (d) => { this.stderr.push(d); if (this.stderr.length > 50) this.stderr.shift(); });
    child.stdout.resume();
    this.connection = new Connection(child.stdio[3], child.stdio[4]);
    this.exited = new Promise((resolve) => {
      const gone = (why) => {
        this.connection.close(why);
        resolve();
        this.emit('disconnected');
      };
      child.once('exit', (code, signal) => gone(this.exitReason = `the browser exited (${signal || `status ${code}`})`));
      child.once('error', (e) => gone(`the browser did not start: ${e.message}`));
    });
    // A test that dies leaves no browser behind.
    this.killOnExit = () => { try { child.kill('SIGKILL'); } catch { /* gone */ } };
    process.once('exit', this.killOnExit);
  }

  static async launch(executable, args, { timeout = 30000 } = {}) {
    const child = spawn(executable, [...args, '--remote-debugging-pipe'], { stdio: ['ignore', 'pipe', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child);
    const spawned = new Promise((resolve, reject) => {
      child.once('error', (e) => reject(e));
      child.once('spawn', resolve);
    });
    try {
      await spawned;
      const started = browser.connection.send('Browser.getVersion');
      let timer;
      const late = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`no answer within ${timeout} ms`)), timeout); });
      await Promise.race([started, late]).finally(() => clearTimeout(timer));
    } catch (e) {
      browser.killOnExit();
      await browser.exited;
      // Its last words, once they are all read.
      await Promise.race([new Promise((resolve) => child.stderr.once('end', resolve)), sleep(1000)]);
      const why = browser.exitReason && !e.message.includes(browser.exitReason) ? `${e.message}; ${browser.exitReason}` : e.message;
      throw new Error(`${executable} did not start as a DevTools browser: ${why}\n${browser.output()}`);
    }
    return browser;
  }

  // The last lines the browser wrote to its standard error (for a failure's message).
  output() { return Buffer.concat(this.stderr).toString('utf8').split('\n').slice(-15).join('\n'); }

  send(method, params) { return this.connection.send(method, params); }

  newPage() { return Page.create(this); }

  // Asks the browser to quit, and ends it when it does not within a few seconds.
  async close() {
    if (!this.connection.closed) this.send('Browser.close').catch(() => {});
    const timer = setTimeout(this.killOnExit, 5000);
    await this.exited;
    clearTimeout(timer);
    process.off('exit', this.killOnExit);
  }
}

module.exports = { Browser, Page, Framer, ProtocolError };
