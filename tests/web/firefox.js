// Headless Firefox ESR for the page's test, driven through WebDriver BiDi
// (built into Firefox: --remote-debugging-port), over a WebSocket of its own
// (node's http upgrade, RFC 6455 frames): no npm package. Optionally with a
// PulseAudio server of its own whose only sink is a null sink: an audio
// device that plays to nowhere.
'use strict';
const {spawn, spawnSync} = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const EventEmitter = require('events');

// A WebSocket client: text messages only, as BiDi sends them.
class Socket extends EventEmitter {
  static open(url) {
    return new Promise((resolve, reject) => {
      const key = crypto.randomBytes(16).toString('base64');
      const request = http.request(url, {headers: {
        Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Version': '13', 'Sec-WebSocket-Key': key,
      }});
      request.on('upgrade', (response, socket) => {
        const ws = new Socket();
        ws.socket = socket;
        ws.buffered = Buffer.alloc(0);
        ws.parts = [];
        socket.on('data', (data) => ws.take(data));
        socket.on('close', () => ws.emit('close'));
        resolve(ws);
      });
      request.on('response', (response) => reject(new Error(`no WebSocket: HTTP ${response.statusCode}`)));
      request.on('error', reject);
      request.end();
    });
  }

  take(data) {
    this.buffered = Buffer.concat([this.buffered, data]);
    for (;;) {
      const b = this.buffered;
      if (b.length < 2) return;
      const fin = (b[0] & 0x80) !== 0;
      const opcode = b[0] & 0x0f;
      let length = b[1] & 0x7f;
      let at = 2;
      if (length === 126) {
        if (b.length < 4) return;
        length = b.readUInt16BE(2);
        at = 4;
      } else if (length === 127) {
        if (b.length < 10) return;
        length = Number(b.readBigUInt64BE(2));
        at = 10;
      }
      if (b.length < at + length) return;
      const payload = b.subarray(at, at + length);
      this.buffered = b.subarray(at + length);
      if (opcode === 0x9) {
        this.frame(0xa, payload);  // ping: pong
      } else if (opcode === 0x8) {
        this.socket.end();
      } else if (opcode === 0x1 || opcode === 0x0) {
        this.parts.push(payload);
        if (fin) {
          this.emit('message', Buffer.concat(this.parts).toString('utf8'));
          this.parts = [];
        }
      }
    }
  }

  frame(opcode, payload) {
    const mask = crypto.randomBytes(4);
    let head;
    if (payload.length < 126) {
      head = Buffer.from([0x80 | opcode, 0x80 | payload.length]);
    } else if (payload.length < 65536) {
      head = Buffer.alloc(4);
      head[0] = 0x80 | opcode;
      head[1] = 0x80 | 126;
      head.writeUInt16BE(payload.length, 2);
    } else {
      head = Buffer.alloc(10);
      head[0] = 0x80 | opcode;
      head[1] = 0x80 | 127;
      head.writeBigUInt64BE(BigInt(payload.length), 2);
    }
    const masked = Buffer.alloc(payload.length);
    for (let i = 0; i < payload.length; ++i) masked[i] = payload[i] ^ mask[i % 4];
    this.socket.write(Buffer.concat([head, mask, masked]));
  }

  send(text) {
    this.frame(0x1, Buffer.from(text, 'utf8'));
  }

  close() {
    this.socket.destroy();
  }
}

// A PulseAudio server in a folder of its own with one null sink; its
// address for PULSE_SERVER.
async function nullSink() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'durix-pulse-'));
  const socket = path.join(dir, 'native');
  const server = spawn('pulseaudio', [
    '-n', '--daemonize=no', '--exit-idle-time=-1', '--disallow-exit', '--log-target=stderr',
    '-L', 'module-null-sink sink_name=durix_null',
    '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`,
  ], {env: {...process.env, HOME: dir, XDG_RUNTIME_DIR: dir}, stdio: ['ignore', 'ignore', 'pipe']});
  let log = '';
  server.stderr.on('data', (data) => { log += data; });
  const end = Date.now() + 10000;
  for (;;) {
    const sinks = spawnSync('pactl', ['list', 'short', 'sinks'], {env: {...process.env, PULSE_SERVER: `unix:${socket}`}, encoding: 'utf8'});
    if (sinks.status === 0 && /durix_null/.test(sinks.stdout)) break;
    if (Date.now() > end || server.exitCode !== null) throw new Error(`no PulseAudio null sink: ${log}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return {
    address: `unix:${socket}`,
    // What the server said, and whether it still runs: for a failure's message.
    state: () => `PulseAudio ${server.exitCode === null ? 'running' : `ended (${server.exitCode})`}` +
      (log ? `, said: ${log.trim().split('\n').slice(-5).join(' | ')}` : ''),
    stop: () => {
      server.kill();
      fs.rmSync(dir, {recursive: true, force: true});
    },
  };
}

class Firefox extends EventEmitter {
  // Starts Firefox ESR headless with a profile of its own (removed at close)
  // and a window of width x height; audio: the PULSE_SERVER it plays to, or
  // none at all (no server that answers).
  static async launch({width = 1024, height = 768, audio = null, binary = process.env.FIREFOX || 'firefox-esr'} = {}) {
    const browser = new Firefox();
    browser.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'durix-firefox-'));
    fs.writeFileSync(path.join(browser.profile, 'user.js'), [
      'user_pref("browser.shell.checkDefaultBrowser", false);',
      'user_pref("browser.aboutwelcome.enabled", false);',
      'user_pref("datareporting.policy.dataSubmissionEnabled", false);',
      'user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);',
      'user_pref("app.update.disabledForTesting", true);',
      'user_pref("browser.startup.homepage_override.mstone", "ignore");',
      // Sound may start without a gesture the driver's events would not count as.
      'user_pref("media.autoplay.default", 0);',
      'user_pref("media.autoplay.blocking_policy", 0);',
      '',
    ].join('\n'));
    const env = {...process.env, MOZ_HEADLESS: '1', HOME: browser.profile};
    env.PULSE_SERVER = audio || 'unix:/nonexistent/durix-no-audio';
    browser.process = spawn(binary, [
      '--headless', '--no-remote', '--profile', browser.profile, '--remote-debugging-port', '0',
      '--width', String(width), '--height', String(height), 'about:blank',
    ], {env, stdio: ['ignore', 'pipe', 'pipe'], detached: true});
    browser.stderr = '';
    const listening = new Promise((resolve, reject) => {
      const look = (data) => {
        browser.stderr += data;
        const found = /WebDriver BiDi listening on (ws:\/\/[^\s]+)/.exec(browser.stderr);
        if (found) resolve(found[1]);
      };
      browser.process.stderr.on('data', look);
      browser.process.stdout.on('data', look);
      browser.process.on('exit', () => reject(new Error(`Firefox ended: ${browser.stderr.slice(-2000)}`)));
      setTimeout(() => reject(new Error(`Firefox did not listen: ${browser.stderr.slice(-2000)}`)), 30000);
    });
    const base = await listening;
    browser.socket = await Socket.open(base.replace(/^ws/, 'http') + '/session');
    browser.nextId = 1;
    browser.pending = new Map();
    browser.socket.on('message', (text) => browser.dispatch(JSON.parse(text)));
    await browser.send('session.new', {capabilities: {alwaysMatch: {acceptInsecureCerts: true}}});
    const {contexts} = await browser.send('browsingContext.getTree', {});
    browser.context = contexts[0].context;
    browser.logs = [];
    browser.problems = [];
    await browser.send('session.subscribe', {events: ['log.entryAdded']});
    browser.on('log.entryAdded', (entry) => {
      const text = entry.text || '';
      if (entry.level === 'error' || entry.level === 'warn') {
        browser.problems.push(`${entry.type} ${entry.level}: ${text}`);
      } else {
        browser.logs.push(text);
      }
    });
    await browser.send('browsingContext.setViewport', {context: browser.context, viewport: {width, height}});
    return browser;
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (!waiter) return;
      if (message.type === 'error') {
        waiter.reject(new Error(`${waiter.method}: ${message.error}: ${message.message}`));
      } else {
        waiter.resolve(message.result);
      }
      return;
    }
    if (message.method) this.emit(message.method, message.params);
  }

  send(method, params) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, {resolve, reject, method});
      this.socket.send(JSON.stringify({id, method, params}));
    });
  }

  // The value of an expression in the page (awaited when it is a promise),
  // as JSON.
  async evaluate(expression) {
    const result = await this.send('script.evaluate', {
      expression: `(async () => JSON.stringify(await (${expression})))()`,
      target: {context: this.context}, awaitPromise: true,
    });
    if (result.type === 'exception') throw new Error(`in the page: ${result.exceptionDetails.text}`);
    const text = result.result.value;
    return text === undefined ? undefined : JSON.parse(text);
  }

  async navigate(url) {
    await this.send('browsingContext.navigate', {context: this.context, url, wait: 'complete'});
  }

  // A click of the mouse (or a touch) at a point of the page, in CSS pixels.
  async click(x, y, {touch = false} = {}) {
    const pointer = touch ? {pointerType: 'touch'} : {pointerType: 'mouse'};
    await this.send('input.performActions', {context: this.context, actions: [{
      type: 'pointer', id: touch ? 'finger' : 'mouse', parameters: pointer, actions: [
        {type: 'pointerMove', x: Math.round(x), y: Math.round(y)},
        {type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0}],
    }]});
  }

  // A key pressed and released: key is KeyboardEvent.key ("Enter", "a").
  async key(key) {
    const named = {Enter: '\uE007', Escape: '\uE00C', Tab: '\uE004', ArrowUp: '\uE013', ArrowDown: '\uE015',
      ArrowLeft: '\uE012', ArrowRight: '\uE014', Backspace: '\uE003'};
    const value = named[key] || key;
    await this.send('input.performActions', {context: this.context, actions: [{
      type: 'key', id: 'keyboard', actions: [{type: 'keyDown', value}, {type: 'keyUp', value}],
    }]});
  }

  async close() {
    try {
      await Promise.race([this.send('browser.close', {}), new Promise((r) => setTimeout(r, 3000))]);
    } catch (e) {
      // Gone already.
    }
    if (this.socket) this.socket.close();
    if (this.process.exitCode === null) {
      await new Promise((resolve) => {
        const timer = setTimeout(() => {
          try {
            process.kill(-this.process.pid, 'SIGKILL');
          } catch (e) {
            // Gone.
          }
        }, 3000);
        this.process.once('exit', () => {
          clearTimeout(timer);
          resolve();
        });
      });
    }
    try {
      process.kill(-this.process.pid, 'SIGKILL');  // its content processes
    } catch (e) {
      // None left.
    }
    fs.rmSync(this.profile, {recursive: true, force: true, maxRetries: 10, retryDelay: 100});
  }
}

module.exports = {Firefox, nullSink};
