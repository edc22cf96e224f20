// The DevTools pipe client against small stand-in browsers (node scripts on fds 3 and 4), so a
// fault in the framing, the replies or a dying browser shows here rather than as a hung browser
// test:   node devtools_test.js
'use strict';
const assert = require('assert');
const { Browser, Framer } = require('./devtools');

// A stand-in browser: reads NUL-ended commands on fd 3 and answers on fd 4 as `answer` says.
const standIn = (answer) => `
  const fs = require('fs');
  const out = fs.createWriteStream(null, { fd: 4 });
  const send = (m) => out.write(JSON.stringify(m) + '\\0');
  let pending = '';
  fs.createReadStream(null, { fd: 3 }).on('data', (d) => {
    pending += d;
    let end;
    while ((end = pending.indexOf('\\0')) !== -1) {
      const m = JSON.parse(pending.slice(0, end));
      pending = pending.slice(end + 1);
      (${answer})(m, send);
    }
  });`;
const launchStandIn = (answer, options) => Browser.launch(process.execPath, ['-e', standIn(answer), '--'], options);

const cases = [];
const test = (name, body) => cases.push([name, body]);

test('messages are whole however the pipe cuts them', () => {
  const messages = [{ id: 1, result: {} }, { method: 'Runtime.consoleAPICalled', params: { text: 'pièce ✓' } }, { id: 2, result: { v: [1, 2] } }];
  const bytes = Buffer.from(messages.map((m) => JSON.stringify(m) + '\0').join(''));
  // Every cut into two chunks (through the multibyte characters too), and one byte a chunk.
  const cuts = [...Array(bytes.length + 1).keys()].map((at) => [bytes.subarray(0, at), bytes.subarray(at)]);
  cuts.push([...bytes].map((b) => Buffer.from([b])));
  for (const chunks of cuts) {
    const got = [];
    const framer = new Framer((m) => got.push(m));
    for (const c of chunks) framer.push(c);
    assert.deepStrictEqual(got, messages, `cut into ${chunks.map((c) => c.length).join('+')} bytes`);
  }
});

test('a browser that quits at once is an error that says so, not a wait', async () => {
  await assert.rejects(Browser.launch(process.execPath, ['-e', 'console.error("no display here"); process.exit(3)', '--']),
    (e) => /status 3/.test(e.message) && /no display here/.test(e.message));
  await assert.rejects(Browser.launch('/nonexistent/chromium', []), /did not start/);
});

test('a browser that never answers is given up on', async () => {
  await assert.rejects(launchStandIn(() => {}, { timeout: 500 }), /no answer within 500 ms/);
});

test('replies reach their commands; errors name the command; events reach their own session', async () => {
  const browser = await launchStandIn((m, send) => {
    if (m.method === 'Browser.getVersion') send({ id: m.id, result: { product: 'stand-in' } });
    else if (m.method === 'Target.createTarget') send({ id: m.id, result: { targetId: `t${m.id}` } });
    else if (m.method === 'Target.attachToTarget') send({ id: m.id, result: { sessionId: `s-${m.params.targetId}` } });
    else if (m.method === 'Runtime.evaluate') {
      // The console line first, on the asking session only; then the answer.
      send({ sessionId: m.sessionId, method: 'Runtime.consoleAPICalled', params: { type: 'log', args: [{ type: 'string', value: m.sessionId }, { type: 'number', value: 2 }] } });
      if (m.params.expression.includes('fail')) send({ id: m.id, sessionId: m.sessionId, result: { result: {}, exceptionDetails: { text: 'Uncaught', exception: { description: 'Error: fail' } } } });
      else send({ id: m.id, sessionId: m.sessionId, result: { result: { value: m.params.expression } } });
    } else if (m.method === 'Page.captureScreenshot') send({ id: m.id, sessionId: m.sessionId, error: { code: -32000, message: 'Unable to capture' } });
    else if (m.method === 'Browser.close') process.exit(0);
    else send({ id: m.id, sessionId: m.sessionId, result: {} });
  });
  try {
    const [a, b] = [await browser.newPage(), await browser.newPage()];
    const heard = { a: [], b: [] };
    a.on('console', (m) => heard.a.push(m.text()));
    b.on('console', (m) => heard.b.push(m.text()));
    assert.strictEqual(await a.evaluate((x, y) => x + y, 1, 'two'), '((x, y) => x + y)(...[1,"two"])');
    await assert.rejects(b.evaluate(() => 'fail'), /Error: fail/);
    await assert.rejects(a.screenshot({ path: '/dev/null' }), /Page.captureScreenshot: Unable to capture/);
    assert.deepStrictEqual(heard, { a: [`${a.session.id} 2`], b: [`${b.session.id} 2`] });
  } finally {
    await browser.close();
  }
});

test('a browser that dies with a command outstanding fails the command', async () => {
  const browser = await launchStandIn((m, send) => {
    if (m.method === 'Browser.getVersion') send({ id: m.id, result: {} });
    else process.kill(process.pid, 'SIGKILL');
  });
  await assert.rejects(browser.send('Target.createTarget', {}), /Target.createTarget: the browser (exited \(SIGKILL\)|closed its end of the pipe)/);
  await browser.close();
});

(async () => {
  let failed = 0;
  for (const [name, body] of cases) {
    try {
      await body();
      console.log(`ok   ${name}`);
    } catch (e) {
      failed += 1;
      console.log(`FAIL ${name}: ${e.stack || e}`);
    }
  }
  console.log(`${cases.length - failed} passed, ${failed} failed`);
  process.exitCode = failed ? 1 : 0;
})();
