#!/usr/bin/env node
// Measures the browser page (scripts/bench-web): the gzip size of everything
// it loads, the time from navigation to its first frame in headless Chromium,
// and the CPU the whole browser takes (every process of it, from /proc) while
// the cursor blinks, while the page is hidden and after the program ended,
// each beside the same browser showing a still 640 x 480 canvas. Not a test:
// figures.
//
//   measure_page.js PAGE-DIR
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {Browser, serve} = require('./browser.js');

const pageDir = process.argv[2];
const kRuns = Number(process.env.DURIX_BENCH_RUNS || 5);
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
    if (inTree(pid, rootPid, parents)) total += seconds;
  }
  return total;
}

function inTree(pid, rootPid, parents) {
  for (let p = pid; p > 1; p = parents.get(p) || 0) {
    if (p === rootPid) return true;
  }
  return false;
}

// How often the threads of a process and all its descendants were put on a
// CPU (a sleeping thread's wake-ups, mostly), from each thread's schedstat.
function treeWakes(rootPid) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch (e) {
      // Gone meanwhile.
    }
  }
  let total = 0;
  for (const pid of parents.keys()) {
    if (!inTree(pid, rootPid, parents)) continue;
    try {
      for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
        total += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[2]);
      }
    } catch (e) {
      // Gone meanwhile.
    }
  }
  return total;
}

async function until(test, seconds, what = 'the page') {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`${what}: not within ${seconds} s`);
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

// The picture's share of the screen at the sizes of common devices.
const kScreens = [
  ['phone upright', 390, 844, 3, true], ['phone sideways', 844, 390, 3, true],
  ['small phone', 375, 667, 2, true], ['tablet upright', 820, 1180, 2, true],
  ['laptop', 1366, 768, 1, false], ['desktop', 1920, 1080, 1, false], ['desktop, ratio 2', 1920, 1080, 2, false],
];

async function viewportTable(url) {
  const lines = ['== the picture on common screens (CSS pixels @ device pixel ratio)'];
  const browser = await Browser.launch();
  try {
    for (const [name, width, height, ratio, mobile] of kScreens) {
      await browser.page('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: ratio, mobile});
      await browser.navigate(url);
      // The picture shows once Play is pressed (the first screen before it).
      await browser.evaluate("document.getElementById('play').click()");
      await until(() => browser.evaluate('durixFit.last().picture !== null && Module.durixPage.running'), 20);
      const fit = await browser.evaluate('durixFit.last()');
      const p = fit.picture;
      const rule = fit.whole ? `whole factor ${fit.factor}` : `sharp ${fit.scale.toFixed(2)} (from ${fit.factor})`;
      lines.push(`  ${(name + ':').padEnd(18)} ${String(width).padStart(4)} x ${String(height).padEnd(4)} @${ratio}  ` +
        `picture ${p.width.toFixed(0).padStart(4)} x ${p.height.toFixed(0).padEnd(4)} ${rule.padEnd(22)} ` +
        `${(100 * p.width / width).toFixed(0).padStart(3)} % of the width, ${(100 * p.height / height).toFixed(0).padStart(3)} % of the height, ` +
        `${(100 * p.width * p.height / (width * height)).toFixed(0)} % of the area; controls ${fit.layout}`);
    }
  } finally {
    await browser.close();
  }
  return lines;
}

async function main() {
  let total = 0;
  console.log('== the page: what it loads (gzip -9)');
  for (const name of ['index.html', 'index.js', 'index.wasm', 'speaker.js', 'manifest.webmanifest', 'sw.js']) {
    const bytes = fs.readFileSync(path.join(pageDir, name));
    const packed = zlib.gzipSync(bytes, {level: 9}).length;
    total += packed;
    console.log(`  ${name.padEnd(12)} ${String(bytes.length).padStart(8)} bytes, ${String(packed).padStart(7)} gzipped`);
  }
  console.log(`  in all: ${(total / 1024).toFixed(1)} KB gzipped (goal: under 400 KB)`);

  const {server, url} = await serve(pageDir);
  for (const line of await viewportTable(url)) console.log(line);
  const ready = [];
  const toFrame = [];
  const fromPlay = [];
  const warmToFrame = [];
  // The page at rest in the last two browsers, each beside its own still canvas.
  const cpuRuns = [];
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
        if (run >= kRuns - 2) cpuRuns.push(await measureCpu(browser, url));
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
  cpuRuns.forEach((lines, i) => {
    console.log(`${lines[0]}, run ${i + 1} of ${cpuRuns.length}`);
    for (const line of lines.slice(1)) console.log(line);
  });
}

// Waits until the whole browser's CPU is steady (two seconds in a row within
// a quarter of a point of each other), at least minMs and at most 20 s: what
// the browser does once after a change of state (its background compiling and
// collecting) is no cost of the state; a state that costs steadily is
// measured as it is.
async function settle(browser, minMs) {
  await sleep(minMs);
  const end = Date.now() + 20000;
  let last = -1;
  for (;;) {
    const before = treeCpuSeconds(browser.process.pid);
    await sleep(1000);
    const share = 100 * (treeCpuSeconds(browser.process.pid) - before);
    if ((last >= 0 && Math.abs(share - last) <= 0.25) || Date.now() > end) return;
    last = share;
  }
}

// The whole browser's CPU over kBlinkSeconds, in percent of a core, with the
// page's main thread's busy share and its frames.
async function cpuOver(browser) {
  const metrics = async () => Object.fromEntries(
    (await browser.page('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  await browser.page('Performance.enable');
  const shown = () => browser.evaluate('typeof Module != "undefined" && Module.durixPage ? Module.durixPage.framesShown : 0');
  const shownBefore = await shown();
  const before = await metrics();
  const cpuBefore = treeCpuSeconds(browser.process.pid);
  const wakesBefore = treeWakes(browser.process.pid);
  const start = Date.now();
  await sleep(kBlinkSeconds * 1000);
  const after = await metrics();
  const seconds = (Date.now() - start) / 1000;
  const pictures = ((await shown()) - shownBefore) / seconds;
  return {
    pictures,
    all: (100 * (treeCpuSeconds(browser.process.pid) - cpuBefore)) / seconds,
    wakes: (treeWakes(browser.process.pid) - wakesBefore) / seconds,
    main: (100 * (after.TaskDuration - before.TaskDuration)) / seconds,
    frames: ((after.Frames ?? 0) - (before.Frames ?? 0)) / seconds,
  };
}

// The page at rest in its three ways, against a still canvas in the same
// browser (the old figures, before the page rested: 26-37 %, 10-18 %, 5-7 %).
async function measureCpu(browser, url) {
  const lines = [];
  let stillWakes = 0;
  const show = (what, m, still) => lines.push(
    `  ${what.padEnd(32)} the whole browser ${m.all.toFixed(1).padStart(5)} % of a core ` +
    `(${(m.all - still).toFixed(1).padStart(5)} above the still canvas), main thread ${m.main.toFixed(1)} %, ` +
    `${m.frames.toFixed(1)} frames/s, ${(m.wakes - stillWakes).toFixed(0)} wakes/s above it`);
  // The opening's tunes over, the cursor blinks for the first move, the
  // speaker at rest after its silent seconds: the player thinks.
  await until(() => browser.evaluate('Module.durixPage.audio !== null && Module.durixPage.audio.resting'), 30,
    'the speaker at rest after the opening');
  await settle(browser, 500);
  const blinking = await cpuOver(browser);
  const screen = await browser.evaluate(`(() => { const c = document.getElementById('screen');
    return {width: c.width, height: c.height, style: c.style.cssText}; })()`);
  // What the same changes cost the browser without the game: a bare canvas
  // whose cursor-sized corner changes as often as the page's picture did.
  // The same page hidden: another tab in front.
  // Each state measured once it has settled (settle).
  const {targetId} = await browser.send('Target.createTarget', {url: 'about:blank'});
  await settle(browser, 2000);
  const hiddenState = await browser.evaluate('document.visibilityState');
  const hidden = await cpuOver(browser);
  await browser.send('Target.closeTarget', {targetId});
  await browser.send('Target.activateTarget', {targetId: browser.targetId});
  await sleep(500);
  const shownAgain = await browser.evaluate('document.visibilityState');
  if (shownAgain !== 'visible') throw new Error(`the page is ${shownAgain} after its tab came back`);
  // The program ended: Esc, the message closed, no place, No.
  for (const key of ['Escape', ' ']) {
    await browser.key(key);
    await sleep(300);
  }
  await until(() => browser.evaluate("!document.getElementById('yes').hidden"), 20, 'the play-again question');
  await browser.key('n');
  await until(() => browser.evaluate('Module.durixPage.ended'), 20, 'the end of the program');
  await settle(browser, 6000);
  const ended = await cpuOver(browser);
  const bareMs = Math.max(1, Math.round(1000 / Math.max(0.1, blinking.pictures)));
  await browser.navigate('data:text/html,' + encodeURIComponent('<body style="margin:0;background:#000">' +
    `<canvas width=${screen.width} height=${screen.height} style="position:absolute;${screen.style}"></canvas>` +
    '<script>const c = document.querySelector("canvas").getContext("2d", {alpha: false, desynchronized: true}); let n = 0;' +
    `const f = ${screen.width / 640}; setInterval(() => { c.fillStyle = ++n % 2 ? "#f00" : "#fff"; c.fillRect(200 * f, 100 * f, 42 * f, 32 * f); }, ${bareMs});</script>`));
  await settle(browser, 3000);
  const bare = await cpuOver(browser);
  // A still canvas of the game's size, nothing else.
  await browser.navigate('data:text/html,<body style="margin:0;background:#000"><canvas width=640 height=480></canvas>');
  // The page before it is torn down meanwhile: the still canvas alone, after.
  await settle(browser, 4000);
  const still = await cpuOver(browser);
  // The still canvas hidden the same way, behind a blank tab in front: what
  // a hidden page is measured against (the tab in front costs what it costs).
  const blank = await browser.send('Target.createTarget', {url: 'about:blank'});
  await settle(browser, 2000);
  const stillHidden = await cpuOver(browser);
  await browser.send('Target.closeTarget', {targetId: blank.targetId});
  stillWakes = still.wakes;
  lines.push('== the page at rest (whole browser from /proc; goals: blinking 1, hidden and ended 0.3 points above the still canvas)');
  lines.push(`  a still 640 x 480 canvas:        the whole browser ${still.all.toFixed(1).padStart(5)} % of a core, main thread ${still.main.toFixed(1)} %, ${still.wakes.toFixed(0)} wakes/s`);
  show('while the cursor blinks:', blinking, still.all);
  lines.push(`    its ${blinking.pictures.toFixed(1)} changed pictures a second on a bare canvas: the whole browser ${bare.all.toFixed(1).padStart(5)} % ` +
    `(${(bare.all - still.all).toFixed(1)} above the still canvas): the game itself ${(blinking.all - bare.all).toFixed(1)} points above its pictures' own cost`);
  lines.push(`  the still canvas hidden likewise:  the whole browser ${stillHidden.all.toFixed(1).padStart(5)} % of a core, ${stillHidden.wakes.toFixed(0)} wakes/s`);
  stillWakes = stillHidden.wakes;
  show(`hidden (${hiddenState}), against it:`, hidden, stillHidden.all);
  stillWakes = still.wakes;
  show('after the program ended:', ended, still.all);
  lines.push('  before the page rested: 26-37 % while the cursor blinked, 10-18 % hidden, 5-7 % ended;');
  lines.push('  before it slept through the blink: 4-8 % while the cursor blinked, about 50 wakes a second');
  return lines;
}

main().catch((error) => {
  console.error(`measure_page: ${error.message}`);
  process.exit(1);
});
