#!/usr/bin/env node
// Measures the browser page (scripts/bench-web): the gzip size of everything
// it loads, the time from navigation to its first frame in headless Chromium,
// and the CPU the page takes while the cursor blinks. Not a test: figures.
//
//   measure_page.js PAGE-DIR
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {Browser, serve} = require('./browser.js');

const pageDir = process.argv[2];
const kRuns = 5;
const kBlinkSeconds = 10;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// CPU seconds of a process and all its descendants, from /proc.
function treeCpuSeconds(rootPid) {
  const ticks = 100;  // USER_HZ
  const parents = new Map();
  const cpu = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(entry), Number(fields[1]));
      cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / ticks);
    } catch (e) {
      // Gone meanwhile.
    }
  }
  let total = 0;
  for (const [pid, seconds] of cpu) {
    for (let p = pid; p > 1; p = parents.get(p) || 0) {
      if (p === rootPid) {
        total += seconds;
        break;
      }
    }
  }
  return total;
}

async function until(test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error('the page did not get there');
    await sleep(5);
  }
}

// Navigates, presses Play as soon as it shows, as a player waiting for it
// would, and waits for the first frame; times from the navigation's start.
async function firstFrame(browser, url) {
  await browser.page('Page.navigate', {url});
  const rect = await until(() => browser.evaluate(
    `(() => { const b = document.getElementById('play'); if (!b || b.hidden || b.dataset.pressed) return null;
              const r = b.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2, performance.now()]; })()`), 20);
  await browser.click(rect[0], rect[1]);
  const times = await until(() => browser.evaluate(
    'typeof Module != "undefined" && Module.durixPage && Module.durixPage.firstFrameMs ? ' +
    '[Module.durixPage.playPressedMs, Module.durixPage.firstFrameMs] : null'), 20);
  return {ready: rect[2], fromPlay: times[1] - times[0], toFrame: times[1]};
}

async function main() {
  let total = 0;
  console.log('== the page: what it loads (gzip -9)');
  for (const name of ['index.html', 'index.js', 'index.wasm', 'speaker.js']) {
    const bytes = fs.readFileSync(path.join(pageDir, name));
    const packed = zlib.gzipSync(bytes, {level: 9}).length;
    total += packed;
    console.log(`  ${name.padEnd(12)} ${String(bytes.length).padStart(8)} bytes, ${String(packed).padStart(7)} gzipped`);
  }
  console.log(`  in all: ${(total / 1024).toFixed(1)} KB gzipped (goal: under 400 KB)`);

  const {server, url} = await serve(pageDir);
  const ready = [];
  const toFrame = [];
  const fromPlay = [];
  const warmToFrame = [];
  let cpuLine = '';
  try {
    for (let run = 0; run < kRuns; ++run) {
      const browser = await Browser.launch();
      try {
        const cold = await firstFrame(browser, url);
        ready.push(cold.ready);
        fromPlay.push(cold.fromPlay);
        toFrame.push(cold.toFrame);
        // The page again in a browser that runs already, as a player's does.
        await sleep(1000);
        warmToFrame.push((await firstFrame(browser, url)).toFrame);
        if (run === kRuns - 1) {
          // The opening's tunes over, the cursor blinks for the first move.
          await sleep(2000);
          const metrics = async () => Object.fromEntries(
            (await browser.page('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
          await browser.page('Performance.enable');
          const before = await metrics();
          const cpuBefore = treeCpuSeconds(browser.process.pid);
          const start = Date.now();
          await sleep(kBlinkSeconds * 1000);
          const after = await metrics();
          const seconds = (Date.now() - start) / 1000;
          const cpuAll = (treeCpuSeconds(browser.process.pid) - cpuBefore) / seconds;
          const mainThread = (after.TaskDuration - before.TaskDuration) / seconds;
          const frames = (after.Frames ?? 0) - (before.Frames ?? 0);
          cpuLine = `  while the cursor blinks: the page's main thread ${(100 * mainThread).toFixed(1)} % busy, ` +
            `the whole browser ${(100 * cpuAll).toFixed(1)} % of a core` +
            (frames ? `, ${(frames / seconds).toFixed(0)} frames/s` : '');
        }
      } finally {
        await browser.close();
      }
    }
  } finally {
    server.kill();
  }
  console.log(`== headless Chromium, median of ${kRuns} fresh browsers`);
  console.log(`  navigation to the Play button:  ${median(ready).toFixed(0)} ms`);
  console.log(`  Play to the first frame:        ${median(fromPlay).toFixed(0)} ms (the sound starts after it)`);
  console.log(`  navigation to the first frame:  ${median(toFrame).toFixed(0)} ms (goal: under 300 ms)`);
  console.log(`  the same in a browser already running: ${median(warmToFrame).toFixed(0)} ms`);
  console.log(cpuLine);
}

main().catch((error) => {
  console.error(`measure_page: ${error.message}`);
  process.exit(1);
});
