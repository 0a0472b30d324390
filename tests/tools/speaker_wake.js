#!/usr/bin/env node
// The page's speaker (page_sound.js) resting and waking, under node on a
// virtual clock, with an audio device that takes a set time to start again:
// one line a case, "CASE ok" or "CASE FAIL: why"; status 1 if any failed.
//
//   speaker_wake.js PAGE-SOURCE-DIR   (tests/web_speaker_test.cpp runs it)
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const source = fs.readFileSync(path.join(process.argv[2], 'page_sound.js'), 'utf8');

// --- A virtual clock for the page's timers ------------------------------------
function makeClock() {
  let now = 0;
  let nextId = 1;
  const timers = new Map();
  const add = (fn, ms, repeat) => {
    const id = nextId++;
    timers.set(id, {fn, at: now + Math.max(0, ms), every: repeat ? Math.max(1, ms) : 0});
    return id;
  };
  const flush = () => new Promise((resolve) => setImmediate(resolve));
  return {
    now: () => now,
    setTimeout: (fn, ms = 0) => add(fn, ms, false),
    setInterval: (fn, ms = 0) => add(fn, ms, true),
    clear: (id) => timers.delete(id),
    // Runs every timer due within ms, in order, the promises they settle between them.
    async advance(ms) {
      const end = now + ms;
      await flush();
      for (;;) {
        let first = null;
        for (const [id, t] of timers) if (t.at <= end && (first === null || t.at < first[1].at)) first = [id, t];
        if (first === null) break;
        const [id, t] = first;
        now = t.at;
        if (t.every) t.at += t.every; else timers.delete(id);
        t.fn();
        await flush();
      }
      now = end;
      await flush();
    },
  };
}

// --- The browser's side, stood in ------------------------------------------------
function makePage(clock, device) {
  const element = () => ({textContent: '', title: '', value: '', setAttribute() {}, addEventListener() {}});
  const page = {
    el: {sound: element(), volume: element(), voice: element()},
    params: new URLSearchParams(''),
    running: true,
    focusAfter() {},
  };
  const posted = [];
  class AudioContext {
    constructor() {
      this.state = 'suspended';
      this.sampleRate = 48000;
      this.runningSince = null;
      this.elapsed = 0;
      this.audioWorklet = {addModule: () => Promise.resolve()};
      this.destination = {};
      device.contexts.push(this);
    }
    get currentTime() {
      return (this.elapsed + (this.runningSince === null ? 0 : clock.now() - this.runningSince)) / 1000;
    }
    resume() {
      if (this.state === 'running') return Promise.resolve();
      return new Promise((resolve) => clock.setTimeout(() => {
        if (this.state !== 'running') {
          this.state = 'running';
          this.runningSince = clock.now();
        }
        resolve();
      }, device.resumeMs));
    }
    suspend() {
      if (this.state === 'running') {
        this.elapsed += clock.now() - this.runningSince;
        this.runningSince = null;
      }
      this.state = 'suspended';
      return Promise.resolve();
    }
    close() {
      this.state = 'closed';
      return Promise.resolve();
    }
  }
  class AudioWorkletNode {
    constructor() {
      this.port = {postMessage: (m) => { if (m.hz !== undefined) posted.push(m); }, onmessage: null};
    }
    connect() {}
  }
  const context = vm.createContext({
    Module: {durixPage: page},
    AudioContext, AudioWorkletNode,
    document: {hidden: false},
    performance: {now: () => clock.now()},
    setTimeout: clock.setTimeout, clearTimeout: clock.clear,
    setInterval: clock.setInterval, clearInterval: clock.clear,
    requestAnimationFrame: (fn) => clock.setTimeout(fn, 16),
    URLSearchParams, Math, Promise, Number, String, Array, Int16Array, Uint8Array, DataView,
  });
  vm.runInContext(source, context);
  return {page, posted};
}

// The program's side of a key that sounds: the speaker woken, then the tone
// once the program would go on (page_bridge.cpp's JsSpeakerReady /
// JsWaitForSpeaker), at most a second later.
async function keyThatSounds(clock, page, hz) {
  page.wakeSpeaker();
  for (let waited = 0; !page.speakerReady() && waited < 1000; waited += 10) await clock.advance(10);
  page.setTone(hz, hz, clock.now() * 1000, clock.now() * 1000);
  page.setTone(0, 0, clock.now() * 1000 + 30000, clock.now() * 1000 + 30000);
  await clock.advance(40);
}

// A speaker started on a quick device, sounded once, then silent long
// enough to rest; why: what went wrong on the way, if anything.
async function restedSpeaker() {
  const clock = makeClock();
  const device = {resumeMs: 5, contexts: []};
  const {page, posted} = makePage(clock, device);
  const started = page.waitForSpeaker();
  await clock.advance(300);
  await started;
  if (page.audio === null) return {why: 'no speaker started'};
  await keyThatSounds(clock, page, 440);
  await clock.advance(3000);
  const rested = page.audio.resting && device.contexts[0].state === 'suspended';
  return {clock, device, page, posted, why: rested ? null : 'a silent speaker did not rest'};
}

const cases = {
  // A device that starts again at once: the speaker rests when silent and
  // wakes for the next key, which sounds.
  async 'a quick device rests and wakes'() {
    const {clock, page, posted, why} = await restedSpeaker();
    if (why) return why;
    const before = posted.length;
    await keyThatSounds(clock, page, 880);
    if (posted.length === before) return 'the key after a rest was not heard';
    await clock.advance(3000);
    if (!page.audio.resting) return 'the speaker did not rest again';
    return null;
  },
  // A device that takes longer than the page waits (a busy machine): the
  // key that wakes it plays silent, but once the device answers the speaker
  // stays awake, and every later key sounds, however far apart they come.
  async 'a slow device wakes late and stays awake'() {
    const {clock, device, page, posted, why} = await restedSpeaker();
    if (why) return why;
    device.resumeMs = 800;
    await keyThatSounds(clock, page, 880);
    for (let key = 0; key < 4; ++key) {
      await clock.advance(3000);
      const before = posted.length;
      await keyThatSounds(clock, page, 1000 + key);
      if (posted.length === before) return `key ${key + 2} after the slow wake was not heard`;
    }
    if (device.contexts[0].state !== 'running') return 'the speaker rested again';
    return null;
  },
};

(async () => {
  let failed = 0;
  for (const [name, run] of Object.entries(cases)) {
    const why = await run();
    console.log(why === null ? `${name}: ok` : `${name}: FAIL: ${why}`);
    if (why !== null) ++failed;
  }
  process.exit(failed === 0 ? 0 : 1);
})();
