#!/usr/bin/env node
// The page in headless Chromium, played by browser_player with the window
// player's checks: this driver serves the built page on 127.0.0.1, holds the
// browser and carries out the player's requests (shots of the canvas, keys,
// taps and clicks, resizing, a reload), compares the opening's sound from the
// speaker's worklet with the scripted host's speaker log (sound_compare), and
// checks the final text on the browser's console and that the console holds
// no error or warning at all.
//
// Then phones, played by touch alone (no key event at all), 390 x 844 CSS
// pixels at ratio 3: upright, and sideways turned upright in the middle of a
// game, each a whole cycle (browser_player --touch), the picture checked to
// fit the screen and the controls never over it; a second load with the
// server gone (the service worker's files); a damaged stored table; and a
// browser that refuses to store the table (the page says so, the download
// still gives it).
//
// Then a game kept and shared, on a phone by touch (browser_player --keep):
// the record the page downloads is played through the scripted host
// (record_transcript), whose boards after every move, score and speaker must
// be the ones the page showed and sounded; the link the page shares at "Game
// complete" plays back in a fresh page to the same board and the same tones
// at the same times of the game, reading and writing none of the browser's
// storage; a damaged link and a megabyte of junk are refused.
//
//   play_in_browser.js PAGE-DIR BROWSER-PLAYER SOUND-COMPARE RECORD-TRANSCRIPT OUT-DIR
'use strict';
const {spawn, execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const {Browser, serve, watchConsole, sleep, fail, until} = require('./browser.js');
const {Firefox, nullSink} = require('./firefox.js');

const [pageDir, playerBinary, soundCompare, recordTranscript, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: play_in_browser.js PAGE-DIR BROWSER-PLAYER SOUND-COMPARE RECORD-TRANSCRIPT OUT-DIR');
  process.exit(2);
}
const runDir = path.join(outDir, 'run');
fs.rmSync(outDir, {recursive: true, force: true});
fs.mkdirSync(runDir, {recursive: true});
const kWidth = 640;
const kHeight = 480;
// The page at twice the game's size, then smaller (the player resizes it).
const kStartWidth = 1400;
const kStartHeight = 1000;
const kPhone = {width: 390, height: 844, ratio: 3};
const kStorageKey = 'durix-results';
// The bound of a record's input (src/record/record.h).
const kRecordMaxInputs = 20000;
const kRecordMaxTables = 2000;


// Serves the player's requests until it ends; fails when it fails.
async function runPlayer(args, handlers) {
  const player = spawn(playerBinary, args, {stdio: ['ignore', 'inherit', 'inherit', 'pipe', 'pipe']});
  const answers = player.stdio[4];
  const requests = readline.createInterface({input: player.stdio[3]});
  const exited = new Promise((resolve) => player.on('exit', (code) => resolve(code)));
  for await (const line of requests) {
    const [verb, ...words] = line.split(' ');
    let answer;
    try {
      answer = handlers[verb] ? await handlers[verb](...words) : `error: unknown request ${verb}`;
    } catch (error) {
      answer = `error: ${error.message.replace(/\n/g, ' | ')}`;
      console.log(`driver: ${verb}: ${answer}`);
    }
    answers.write(answer + '\n');
  }
  const code = await exited;
  if (code !== 0) fail(`browser_player ${args.join(' ')} ended with status ${code}`);
}

// A run in a fresh browser; its console must stay clean.
async function withBrowser(what, body) {
  const browser = await Browser.launch();
  const seen = watchConsole(browser);
  try {
    await body(browser, seen);
    if (seen.problems.length > 0) fail(`${what}: the browser's console:\n  ${seen.problems.join('\n  ')}`);
  } finally {
    await browser.close();
  }
}

function pressPlayIn(browser, touch) {
  return async (id) => {
    const rect = await until(`"${id}" button`, 20, () => browser.evaluate(
      `(() => { const b = document.getElementById('${id}'); if (b.hidden) return null;
                const r = b.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()`));
    await browser.click(rect[0], rect[1], {touch});
    await until('start of the program', 20, () => browser.evaluate("typeof Module != 'undefined' && Module.durixPage && Module.durixPage.running"));
  };
}

async function desktopRun(url) {
  await withBrowser('the desktop page', async (browser, seen) => {
    await browser.page('Emulation.setDeviceMetricsOverride',
      {width: kStartWidth, height: kStartHeight, deviceScaleFactor: 1, mobile: false});
    await browser.page('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 1});

    const pressPlay = pressPlayIn(browser, false);
    const handlers = makeHandlers(browser, seen, pressPlay, {outDir, runDir, touch: false});
    // Sound is captured from the start: the opening's tunes come at once.
    // Before any shot of the canvas: reading it back holds up the page. The
    // sound goes 50 ms behind the game; a browser kept from its timers longer
    // than that by a loaded machine puts it out of step, which another try
    // tells from a fault: a fault fails every time.
    const kSoundTries = 3;
    for (let attempt = 1; ; ++attempt) {
      await browser.navigate(url + '?capture');
      await pressPlay('play');
      try {
        await handlers.sound(attempt);
        break;
      } catch (error) {
        if (attempt === kSoundTries) throw error;
        console.log(`sound: try ${attempt} of ${kSoundTries} out of step: ${error.message}`);
      }
    }

    // The picture in the first page's size.
    await handlers.resize(kStartWidth, kStartHeight);
    await runPlayer([runDir, outDir], handlers);
    console.log('web page: passed, with nothing on the browser\'s console but the final texts');
  });
}

// A phone in a fresh browser, touch only: every key event the page gets is
// counted, and there must be none.
async function phoneRun(url, name, {sideways, rotate}) {
  const out = path.join(outDir, name);
  const run = path.join(out, 'run');
  fs.mkdirSync(run, {recursive: true});
  await withBrowser(name, async (browser, seen) => {
    const size = sideways ? {width: kPhone.height, height: kPhone.width} : {width: kPhone.width, height: kPhone.height};
    await setPhone(browser, size);
    await browser.page('Page.addScriptToEvaluateOnNewDocument', {source:
      "window.durixKeyEvents = 0; for (const type of ['keydown', 'keyup', 'keypress']) " +
      'addEventListener(type, () => ++window.durixKeyEvents, true);'});
    await browser.navigate(url);
    await checkFit(browser, `${name}, before Play`);
    const pressPlay = pressPlayIn(browser, true);
    await pressPlay('play');
    const handlers = makeHandlers(browser, seen, pressPlay, {outDir: out, runDir: run, touch: true, size});
    await runPlayer(['--touch', run, out, ...(rotate ? ['--rotate'] : [])], handlers);
    const keys = await browser.evaluate('window.durixKeyEvents');
    if (keys !== 0) fail(`${name}: the page got ${keys} key events in a touch-only run`);
    console.log(`${name}: a whole cycle by touch, no key event`);
    if (name === 'phone-upright') await offlineLoad(browser, url);
  });
}

// The page again with its server gone: from the service worker's files.
async function offlineLoad(browser, url) {
  await until('the service worker in control', 20, () => browser.evaluate(
    'navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)'));
  const {installabilityErrors} = await browser.page('Page.getInstallabilityErrors');
  if (installabilityErrors.length > 0) {
    fail(`the page cannot be installed: ${installabilityErrors.map((e) => e.errorId).join(', ')}`);
  }
  console.log('install: Chromium finds nothing against installing the page');
  stopServer();
  await browser.navigate(url);
  await pressPlayIn(browser, true)('play');
  await until('a game offline', 20, () => browser.evaluate(
    "!document.getElementById('give-up').hidden && Module.durixPage.framesShown > 0"));
  await hiddenAWhile(browser);
  await tapElement(browser, 'give-up');
  await until('"Game complete" offline', 20, () => browser.evaluate(
    "document.getElementById('give-up').hidden"));
  console.log('offline: the page loaded from its service worker and played with its server gone');
}

// The page hidden behind another tab while the cursor blinks: nothing is put
// to the canvas and the speaker rests; seen again, the picture is put whole
// and the game goes on.
async function hiddenAWhile(browser) {
  const {targetId} = await browser.send('Target.createTarget', {url: 'about:blank'});
  await until('the page hidden', 10, () => browser.evaluate("document.visibilityState === 'hidden'"));
  const from = await browser.evaluate('Module.durixPage.framesShown');
  await sleep(1500);
  const hidden = await browser.evaluate(
    '({frames: Module.durixPage.framesShown, stale: Module.durixPage.stale, ' +
    'resting: Module.durixPage.audio === null || Module.durixPage.audio.resting})');
  if (hidden.frames !== from) fail(`${hidden.frames - from} rectangles put to the canvas of a hidden page`);
  if (!hidden.resting) fail('the speaker runs in a hidden page');
  await browser.send('Target.closeTarget', {targetId});
  await browser.send('Target.activateTarget', {targetId: browser.targetId});
  await until('the page seen again', 10, () => browser.evaluate("document.visibilityState === 'visible'"));
  if (hidden.stale) {
    await until('the whole picture put again', 10, () => browser.evaluate(`Module.durixPage.framesShown > ${from}`));
  }
  console.log(`hidden: nothing put for 1.5 s, the speaker resting${hidden.stale ? ', the picture put whole when seen again' : ''}`);
}

// The speaker rests while the player thinks (its worklet renders nothing)
// and wakes for the next sound: a tap on an occupied cell, the sweep.
async function speakerRests(browser, url) {
  await browser.navigate(url + '?capture');
  await pressPlayIn(browser, true)('play');
  await until('the speaker at rest', 30, () => browser.evaluate(
    'Module.durixPage.audio !== null && Module.durixPage.audio.resting'));
  const resting = await browser.evaluate('Module.durixPage.captured.length');
  await sleep(1000);
  if ((await browser.evaluate('Module.durixPage.captured.length')) !== resting) fail('the resting speaker renders');
  // The middle of the face of cell (4, 4), the human's disc.
  const cell = await browser.evaluate('Module.durixPage.pointOf(292, 169)');
  await browser.click(cell[0], cell[1], {touch: true});
  const heard = await until('the sweep after the rest', 10, () => browser.evaluate(`(() => {
    let loud = 0;
    for (const chunk of Module.durixPage.captured.slice(${resting})) for (const v of chunk) if (v !== 0) ++loud;
    return loud > 0 && !Module.durixPage.audio.resting ? loud : 0; })()`));
  console.log(`speaker: at rest while the player thinks, awake for the next sound (${heard} samples of it)`);
}

// A damaged stored table, then a browser that keeps nothing.
async function storageRun(url) {
  await withBrowser('storage', async (browser, seen) => {
    await setPhone(browser, {width: kPhone.width, height: kPhone.height});
    await speakerRests(browser, url);
    await browser.navigate(url);
    // A megabyte of junk where the table is kept: a damaged table.
    await browser.evaluate(`localStorage.setItem('${kStorageKey}', 'QUJD'.repeat(262144))`);
    await browser.navigate(url);
    await pressPlayIn(browser, true)('play');
    const noteShown = () => browser.evaluate(
      "(() => { const n = document.getElementById('note'); return n.hidden ? '' : n.textContent; })()");
    const damaged = await until('the line about the damaged table', 10, noteShown);
    const bytes = await browser.evaluate('Array.from(Module.durixPage.tableBytes() || [1])');
    if (bytes.length !== 0) fail(`the damaged stored table was read as ${bytes.length} bytes of table`);
    console.log(`storage: a megabyte of junk is a damaged table, an empty one, said: "${damaged}"`);

    // Storage refused from now on.
    await browser.page('Page.addScriptToEvaluateOnNewDocument', {source:
      "Storage.prototype.setItem = function () { throw new DOMException('full', 'QuotaExceededError'); };"});
    await browser.evaluate(`localStorage.removeItem('${kStorageKey}')`);
    await browser.navigate(url);
    await pressPlayIn(browser, true)('play');
    // A table of ten results of -1000 through the file picker: the page cannot
    // store it, and says so at once.
    await pickSeedTable(browser, outDir, 'storage-seed.RES');
    const refused = await until('the line about the refused table', 10, noteShown);
    if (!/Download DURIX\.RES/.test(refused)) fail(`the line does not point to the download: "${refused}"`);
    await until('a game', 20, () => browser.evaluate("!document.getElementById('give-up').hidden"));
    await tapElement(browser, 'give-up');
    await until('"Game complete"', 20, () => browser.evaluate("document.getElementById('give-up').hidden"));
    const canvas = await browser.evaluate('Module.durixPage.pointOf(320, 240)');
    await browser.click(canvas[0], canvas[1], {touch: true});
    await until('the name field', 20, () => browser.evaluate(
      "!document.getElementById('name-form').hidden && document.activeElement === document.getElementById('name')"));
    await browser.page('Input.insertText', {text: 'Kept'});
    await tapElement(browser, 'name-done');
    await until('the play-again question', 20, () => browser.evaluate("!document.getElementById('yes').hidden"));
    if ((await noteShown()) !== refused) fail('the line about the refused table is gone after the save');
    await checkFit(browser, 'storage refused, the line shown');
    const folder = path.join(outDir, 'storage-downloads');
    fs.mkdirSync(folder, {recursive: true});
    await browser.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: path.resolve(folder)});
    const expected = Buffer.from(await browser.evaluate('Array.from(Module.durixPage.tableBytes() || [])'));
    if (expected.length !== 110 || expected.subarray(1, 1 + expected[0]).toString() !== 'Kept') {
      fail(`the table does not begin with the result "Kept": ${expected.toString('hex')}`);
    }
    await tapElement(browser, 'download');
    const file = path.join(folder, 'DURIX.RES');
    await until('downloaded DURIX.RES', 10, () => fs.existsSync(file) && fs.readFileSync(file).equals(expected));
    await tapElement(browser, 'no');
    await until('the end of the program', 20, () => browser.evaluate('Module.durixPage.ended'));
    // The table of the visit outlives the program: the download still gives it.
    fs.rmSync(file);
    await tapElement(browser, 'download');
    await until('DURIX.RES downloaded after the end', 10, () => fs.existsSync(file) && fs.statSync(file).size > 0);
    if (!fs.readFileSync(file).equals(expected)) fail(`after the program's end the download is not the visit's table: ${fs.readFileSync(file).toString('hex')}`);
    // Files that cannot be a table: refused with a line, the table as it was.
    for (const [name, bytes] of [['note.txt', Buffer.from('a note, not a table\n')], ['empty.RES', Buffer.alloc(0)],
                                 ['long.RES', Buffer.alloc(121, 1)], ['picture.jpg', Buffer.concat([Buffer.from([0xFF, 0xD8, 0xFF, 0xE0]), Buffer.alloc(2000, 7)])]]) {
      const bad = path.join(outDir, name);
      fs.writeFileSync(bad, bytes);
      const {root: docRoot} = await browser.page('DOM.getDocument');
      const {nodeId: loadId} = await browser.page('DOM.querySelector', {nodeId: docRoot.nodeId, selector: '#load-file'});
      await browser.page('DOM.setFileInputFiles', {nodeId: loadId, files: [path.resolve(bad)]});
      const said = await until(`the line about ${name}`, 10, async () => {
        const text = await noteShown();
        return text.includes(`"${name}" cannot be a table of results`) ? text : '';
      });
      const now = Buffer.from(await browser.evaluate('Array.from(Module.durixPage.tableBytes() || [])'));
      if (!now.equals(expected)) fail(`loading ${name} changed the table`);
      if (name === 'note.txt') console.log(`load: refused, the page says "${said}"`);
    }
    console.log(`storage: refused, the page says "${refused}"; the download gives the table, after the program's end too; four files that cannot be a table refused`);
    // The browser's own report of the refused write is no fault of the page.
    seen.problems = seen.problems.filter((p) => !/QuotaExceededError/.test(p));
  });
}

async function setPhone(browser, {width, height}) {
  await browser.page('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: kPhone.ratio, mobile: true,
    screenOrientation: width < height ? {type: 'portraitPrimary', angle: 0} : {type: 'landscapePrimary', angle: 90},
  });
  await browser.page('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
}

// A tap on the middle of a control, which must be there to be tapped: shown,
// at least 44 x 44, on the screen, the topmost thing at that point.
async function tapElement(browser, id) {
  if (await browser.evaluate(`!!document.getElementById('${id}').closest('#more') && document.getElementById('more').hidden`)) {
    await tapElement(browser, 'more-button');
  }
  const where = await until(`the control "${id}"`, 20, () => browser.evaluate(`(() => {
    const e = document.getElementById('${id}');
    if (!e || e.offsetParent === null) return null;
    const r = e.getBoundingClientRect();
    const x = r.x + r.width / 2, y = r.y + r.height / 2;
    return {x, y, width: r.width, height: r.height, top: document.elementFromPoint(x, y) === e,
            inside: r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight};
  })()`));
  if (where.width < 44 || where.height < 44) fail(`the control "${id}" is ${where.width} x ${where.height}, under 44 x 44`);
  if (!where.inside || !where.top) fail(`the control "${id}" cannot be tapped: ${JSON.stringify(where)}`);
  await browser.click(where.x, where.y, {touch: true});
}

// Every control the player sees lies inside the screen the player sees (the
// visual viewport), at least 44 x 44, and is the topmost thing at its middle;
// no control lies over the picture (or the parts of it shown). Returns the
// places: the picture's (or parts') rectangles and the controls'.
const kVisibleControls = '#welcome button, #panel button, #panel input, #more button, #more input, #note, #record-line, #welcome-line';
async function checkControls(browser, what) {
  const seen = await browser.evaluate(`(() => {
    const v = window.visualViewport;
    const view = {left: v.offsetLeft, top: v.offsetTop, width: v.width, height: v.height};
    const rect = (e) => { const r = e.getBoundingClientRect(); return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height}; };
    const pictures = [...document.querySelectorAll('#screen, .zoom')].filter((e) => !e.hidden).map((e) => ({id: e.id, ...rect(e)}));
    const more = !document.getElementById('more').hidden;
    const controls = [];
    for (const e of document.querySelectorAll(${JSON.stringify(kVisibleControls)})) {
      if (e.offsetParent === null || e.hidden || getComputedStyle(e).visibility === 'hidden') continue;
      const r = rect(e);
      if (r.width === 0 && r.height === 0) continue;
      const x = r.left + r.width / 2, y = r.top + r.height / 2;
      const top = document.elementFromPoint(x, y);
      controls.push({id: e.id, tag: e.tagName, ...r, topmost: top === e || e.contains(top) || (top && top.closest('label') === e.closest('label') && !!e.closest('label')),
                     inMore: !!e.closest('#more')});
    }
    return {view, pictures, more, controls};
  })()`);
  const {view} = seen;
  const slack = 0.5;
  const problems = [];
  for (const c of seen.controls) {
    // The sheet "More" open lies over the rest, which waits until it closes.
    if (seen.more && !c.inMore) continue;
    if (c.left < view.left - slack || c.top < view.top - slack || c.right > view.left + view.width + slack ||
        c.bottom > view.top + view.height + slack) problems.push(`${c.id} outside the screen (${c.left.toFixed(0)},${c.top.toFixed(0)})-(${c.right.toFixed(0)},${c.bottom.toFixed(0)})`);
    const usable = c.tag === 'BUTTON' || (c.tag === 'INPUT' && c.id !== 'share-link');
    if (usable && (c.width < 43.5 || c.height < 43.5)) problems.push(`${c.id} is ${c.width.toFixed(1)} x ${c.height.toFixed(1)}`);
    if (usable && !c.topmost) problems.push(`${c.id} is under something else`);
    // The sheet "More" lies over the picture while it is open, by design.
    if (!c.inMore) {
      for (const p of seen.pictures) {
        if (c.left < p.right - slack && c.right > p.left + slack && c.top < p.bottom - slack && c.bottom > p.top + slack) problems.push(`${c.id} over the picture (${p.id})`);
      }
    }
  }
  for (const p of seen.pictures) {
    if (p.left < view.left - slack || p.top < view.top - slack || p.right > view.left + view.width + slack ||
        p.bottom > view.top + view.height + slack) problems.push(`the picture ${p.id} is not within the screen`);
  }
  if (problems.length > 0) fail(`${what}: ${problems.join('; ')} (${view.width} x ${view.height})`);
  return seen;
}

// The picture fits the screen the player sees: whole, inside it, the page not
// widened past it, no control over the picture; on a whole factor of device
// pixels, or filling its room. On the first screen: its title, its text and
// its picture. Returns the figures.
async function checkFit(browser, what) {
  const fit = await browser.evaluate(`(() => {
    const last = durixFit.last();
    const c = document.getElementById('screen').getBoundingClientRect();
    const v = window.visualViewport;
    const welcome = !document.getElementById('welcome').hidden;
    const title = document.querySelector('#welcome h1');
    const picture = document.getElementById('board-picture');
    return {last, canvas: {left: c.left, top: c.top, width: c.width, height: c.height},
            view: [v.width, v.height], inner: [innerWidth, innerHeight],
            scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
            backing: document.getElementById('screen').width,
            welcome, title: title ? title.textContent : '', titleHeight: title ? title.getBoundingClientRect().height : 0,
            text: document.getElementById('welcome-text').textContent.replace(/\\s+/g, ' ').trim(),
            picture: {loaded: picture.complete && picture.naturalWidth === 640, width: picture.getBoundingClientRect().width},
            zoomed: !!last.zoomed, hidden: document.getElementById('screen').hidden};
  })()`);
  const {canvas, view, last} = fit;
  const ratio = last.ratio;
  const slack = 1 / ratio + 1e-6;
  if (fit.inner[0] > view[0] + slack || fit.scroll[0] > view[0] + slack || fit.scroll[1] > view[1] + slack) {
    fail(`${what}: the page is wider or taller than the screen: ${JSON.stringify(fit)}`);
  }
  await checkControls(browser, what);
  if (fit.welcome) {
    if (fit.title !== 'DURIX' || fit.titleHeight < 20) fail(`${what}: the first screen's title is "${fit.title}", ${fit.titleHeight} px high`);
    const sentences = fit.text.split(/[.!?](\s|$)/).filter((t) => t.trim().length > 0).length;
    if (sentences < 2 || sentences > 4 || !/computer/.test(fit.text) || !/tap/.test(fit.text) || !/table/.test(fit.text)) {
      fail(`${what}: the first screen says "${fit.text}"`);
    }
    if (!fit.picture.loaded || fit.picture.width < 100) fail(`${what}: the first screen's picture: ${JSON.stringify(fit.picture)}`);
    console.log(`fit: ${what}: ${view[0]} x ${view[1]} @${ratio}: the first screen, title, ${sentences} sentences, the board ${fit.picture.width.toFixed(0)} px wide`);
    return fit;
  }
  if (fit.zoomed) {
    const z = last.zoomed;
    const cell = z.cell ? `, a cell ${z.cell.width.toFixed(1)} x ${z.cell.height.toFixed(1)}` : z.text ? ', the console\'s text' : ', the prompt\'s lines';
    console.log(`fit: ${what}: ${view[0]} x ${view[1]} @${ratio}: parts of the picture enlarged${cell}`);
    return fit;
  }
  if (canvas.left < -1e-6 || canvas.top < -1e-6 || canvas.left + canvas.width > view[0] + slack ||
      canvas.top + canvas.height > view[1] + slack) {
    fail(`${what}: the picture is not within the screen: ${JSON.stringify(fit)}`);
  }
  const pixelsWide = canvas.width * ratio;
  const pixelsHigh = canvas.height * ratio;
  if (Math.abs(pixelsHigh - (pixelsWide * kHeight) / kWidth) > 1.01) fail(`${what}: the picture is not 4:3: ${JSON.stringify(canvas)}`);
  if (last.whole) {
    if (Math.abs(pixelsWide - kWidth * last.factor) > 0.01 || fit.backing !== kWidth * last.factor ||
        Math.abs(canvas.left * ratio - Math.round(canvas.left * ratio)) > 0.01) {
      fail(`${what}: a whole factor ${last.factor} not on whole device pixels: ${JSON.stringify(fit)}`);
    }
  } else {
    const filled = Math.max(pixelsWide / Math.floor(last.room[0] * ratio), pixelsHigh / Math.floor(last.room[1] * ratio));
    if (filled < 0.99) fail(`${what}: a smooth picture that does not fill its room: ${JSON.stringify(fit)}`);
    if (fit.backing !== kWidth * Math.max(1, Math.floor(last.scale))) fail(`${what}: not drawn at the largest whole factor below: ${JSON.stringify(fit)}`);
  }
  const used = `${(100 * canvas.width / view[0]).toFixed(0)} % of the width, ${(100 * canvas.height / view[1]).toFixed(0)} % of the height`;
  console.log(`fit: ${what}: ${view[0]} x ${view[1]} @${ratio}: the picture ${canvas.width.toFixed(1)} x ${canvas.height.toFixed(1)} ` +
    `(${last.whole ? `whole factor ${last.factor}` : `sharp ${last.scale.toFixed(3)} from ${last.factor}`}), ${used}, controls ${last.layout}`);
  return fit;
}

// --- Games kept, shared and watched ---------------------------------------

// The boards and the score a transcript holds, in page-game.txt's form, and
// its tone changes as [hz, time of the game in µs].
function transcriptGame(transcript) {
  const lines = transcript.split('\n');
  let boards = '';
  const tones = [];
  for (let i = 0; i < lines.length; ++i) {
    const board = /^board \S+ (H=\d+ C=\d+)$/.exec(lines[i]);
    if (board) {
      boards += `board ${board[1]}\n` + lines.slice(i + 1, i + 9).join('\n') + '\n';
      continue;
    }
    // "sound 668: 100 +1 off", continued on lines of their own.
    const sound = /^sound ([\d.]+):(.*)$/.exec(lines[i]);
    if (!sound) continue;
    let items = sound[2].trim().split(/\s+/);
    while (i + 1 < lines.length && lines[i + 1].startsWith('    ')) items = items.concat(lines[++i].trim().split(/\s+/));
    let at = Math.round(Number(sound[1]) * 1000);
    for (const item of items) {
      if (item.startsWith('+')) {
        at += Math.round(Number(item.slice(1)) * 1000);
      } else {
        tones.push([item === 'off' ? 0 : Number(item), at]);
      }
    }
  }
  return {boards, tones};
}

// The record's transcript against what the page showed (page-game.txt) and
// sounded (its tone changes, timed by the page's clock while played).
function checkAgainstTranscript(out, recordFile, pageTones) {
  const transcript = execFileSync(recordTranscript, [recordFile], {encoding: 'utf8'});
  fs.writeFileSync(recordFile + '.transcript', transcript);
  const {boards, tones} = transcriptGame(transcript);
  const shown = fs.readFileSync(path.join(out, 'page-game.txt'), 'utf8');
  const score = /score (-?\d+)\n$/.exec(shown)[1];
  const pageBoards = shown.replace(/score .*\n$/, '');
  if (boards !== pageBoards) fail(`the record's boards are not the page's (${recordFile}.transcript, ${out}/page-game.txt)`);
  const moves = (boards.match(/^board/gm) || []).length - 1;
  if (!new RegExp(`^\\| +\\d+\\. Keeper +${score}$`, 'm').test(transcript)) fail(`the record's table does not hold Keeper's ${score}`);
  if (!/^end \S+ exit status 0, 0 keys never arrived$/m.test(transcript)) fail('the record does not play to the program\'s end');
  const hz = (list) => list.map(([h]) => h).join(' ');
  if (hz(tones) !== hz(pageTones)) fail(`the record's ${tones.length} tone changes are not the page's ${pageTones.length}`);
  // Within a tune the page's clock keeps the game's steps exactly, unless a
  // busy browser made the game catch up (a loaded machine: one step in ten
  // or more); a clock that kept other steps would match hardly any. The
  // watch below holds every time of the game exactly.
  let steps = 0;
  let same = 0;
  for (let i = 1; i < tones.length; ++i) {
    if (tones[i - 1][0] === 0) continue;
    ++steps;
    if (tones[i][1] - tones[i - 1][1] === pageTones[i][1] - pageTones[i - 1][1]) ++same;
  }
  if (same < 0.5 * steps) fail(`only ${same} of ${steps} steps within the tunes as long as the record's`);
  console.log(`record: its transcript has the page's ${moves + 1} boards, score ${score} and ${tones.length} tone changes (${same} of ${steps} steps in tunes to the µs)`);
  return {tones};
}

async function recordsRun(url) {
  const name = 'records';
  const out = path.join(outDir, name);
  const run = path.join(out, 'run');
  fs.mkdirSync(run, {recursive: true});
  await withBrowser(name, async (browser, seen) => {
    const size = {width: kPhone.width, height: kPhone.height};
    await setPhone(browser, size);
    // What the page asked of navigator.share; the browser's storage counted
    // while a recorded game plays back.
    await browser.page('Page.addScriptToEvaluateOnNewDocument', {source:
      'window.durixShared = []; navigator.share = (what) => { durixShared.push(what.url); return Promise.resolve(); };' +
      'window.durixStorageCalls = 0; for (const name of ["getItem", "setItem", "removeItem", "clear", "key"]) {' +
      '  const was = Storage.prototype[name]; Storage.prototype[name] = function (...args) { ++durixStorageCalls; return was.apply(this, args); }; }'});
    await browser.navigate(url + '?capture');
    const pressPlay = pressPlayIn(browser, true);
    await pressPlay('play');
    const handlers = makeHandlers(browser, seen, pressPlay, {outDir: out, runDir: run, touch: true, size});
    let gameLink = '';
    const folder = path.join(out, 'downloads');
    fs.mkdirSync(folder, {recursive: true});
    const recordFile = path.join(folder, 'durix-game.txt');
    let recordTones = null;
    handlers.share = async () => {
      await tapElement(browser, 'share');
      gameLink = await until('the link shown', 10, () => browser.evaluate("document.getElementById('share-link').value"));
      const shared = await browser.evaluate('durixShared');
      if (shared.length !== 1 || shared[0] !== gameLink) fail(`navigator.share got ${JSON.stringify(shared)}, not the link shown`);
      const base = await browser.evaluate('location.origin + location.pathname');
      if (!gameLink.startsWith(base + '#r=')) fail(`the link ${gameLink.slice(0, 80)} is not the page's own with its record in the fragment`);
      await checkFit(browser, 'the link shown');
      console.log(`share: at "Game complete", a link of ${gameLink.length} characters`);
      return 'ok';
    };
    handlers['keep-record'] = async () => {
      await browser.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: path.resolve(folder)});
      await tapElement(browser, 'save-record');
      await until('the downloaded record', 10, () => fs.existsSync(recordFile) && fs.readFileSync(recordFile, 'utf8').endsWith('\n'));
      const link = await browser.evaluate("(document.getElementById('share').click(), new Promise((r) => setTimeout(r, 200))).then(() => document.getElementById('share-link').value)");
      const pageTones = await browser.evaluate('Module.durixPage.toneLog');
      ({tones: recordTones} = checkAgainstTranscript(out, recordFile, pageTones));
      console.log(`record: the whole run is a file of ${fs.statSync(recordFile).size} bytes, a link of ${link.length} characters`);
      return 'ok';
    };
    handlers['watch-link'] = async () => {
      const stored = await browser.evaluate(`localStorage.getItem('${kStorageKey}')`);
      if (stored === null) fail('no table stored after the kept game');
      await browser.navigate('about:blank');
      await browser.navigate(gameLink.replace('#', '?capture#'));
      await checkFit(browser, 'a link opened');
      await pressPlayIn(browser, true)('play');
      await until('the watch', 20, () => browser.evaluate("!document.getElementById('faster').hidden"));
      const line = await browser.evaluate("document.getElementById('record-line').textContent");
      if (!/Watching a recorded game, at its own pace/.test(line)) fail(`the watch's line says "${line}"`);
      await checkFit(browser, 'watching');
      for (const pace of [2, 4, 8, 16]) {
        await tapElement(browser, 'faster');
        await until(`pace ${pace}`, 5, () => browser.evaluate(`document.getElementById('record-line').textContent.includes('at ${pace} times its pace')`));
      }
      await until('the end of the watch', 120, () => browser.evaluate("!document.getElementById('watch-again').hidden"));
      await checkFit(browser, 'the watch over');
      // Every tone of the link's game, at the game's very times, as the
      // record's transcript has them up to "Game complete".
      const watchTones = await browser.evaluate('Module.durixPage.toneLog');
      const expected = JSON.stringify(recordTones.slice(0, watchTones.length));
      if (watchTones.length === 0 || JSON.stringify(watchTones) !== expected) fail('the watch\'s tones are not the record\'s');
      const calls = await browser.evaluate('durixStorageCalls');
      if (calls !== 0) fail(`the watch touched the browser's storage ${calls} times`);
      if ((await browser.evaluate(`localStorage.getItem('${kStorageKey}')`)) !== stored) fail('the stored table changed');
      console.log(`watch: ${watchTones.length} tone changes at the record's times, no storage touched, the stored table as it was`);
      return 'ok';
    };
    await runPlayer(['--keep', run, out], handlers);

    // Watch again, then a game of one's own: the fragment goes.
    await tapElement(browser, 'watch-again');
    await until('the watch again', 20, () => browser.evaluate("!document.getElementById('stop').hidden"));
    await tapElement(browser, 'stop');
    await until('the stopped watch', 20, () => browser.evaluate("!document.getElementById('play-own').hidden"));
    await tapElement(browser, 'play-own');
    await until('a game of one\'s own', 20, () => browser.evaluate("!document.getElementById('give-up').hidden"));
    if ((await browser.evaluate('location.hash')) !== '') fail('the link\'s fragment stays in a game of one\'s own');
    console.log('watch: again, stopped, and a game of one\'s own without the fragment');

    // The record file through the page's own picker.
    await browser.navigate('about:blank');
    await browser.navigate(url);
    const {root} = await browser.page('DOM.getDocument');
    const {nodeId} = await browser.page('DOM.querySelector', {nodeId: root.nodeId, selector: '#record-file'});
    await browser.page('DOM.setFileInputFiles', {nodeId, files: [path.resolve(recordFile)]});
    await until('the record opened', 10, () => browser.evaluate("document.getElementById('play').textContent === 'Watch the game'"));
    console.log('open: the downloaded record opens in the page');
    // The whole run's record goes on past "Game complete" to the table and
    // the question: its watch ends on the game's final board all the same.
    await pressPlayIn(browser, true)('play');
    for (let i = 0; i < 4; ++i) {
      await tapElement(browser, 'faster');
      await sleep(100);
    }
    await until('the end of the whole run\'s watch', 120, () => browser.evaluate("!document.getElementById('watch-again').hidden"));
    const cells = await browser.evaluate(`(() => {
      const copy = new OffscreenCanvas(640, 480).getContext('2d', {willReadFrequently: true});
      const screen = document.getElementById('screen');
      copy.drawImage(screen, 0, 0, screen.width, screen.height, 0, 0, 640, 480);
      // The middle of the faces of cells (1, 1) and (8, 8), and the counters' bars.
      const at = (x, y) => Array.from(copy.getImageData(x, y, 1, 1).data.slice(0, 3));
      return {first: at(152, 62), last: at(446, 286)};
    })()`);
    const blue = ([r, g, b]) => r < 40 && g < 40 && b > 120;
    if (!blue(cells.first) || !blue(cells.last)) fail(`the whole run's watch did not end on a board: ${JSON.stringify(cells)}`);
    console.log('watch: a whole run\'s record ends on the final board, not on its table');

    // A damaged link, then a megabyte of junk: refused, the normal Play left.
    const refusal = async (fragment, what) => {
      await browser.navigate('about:blank');
      const started = Date.now();
      await browser.navigate(`${url}#r=${fragment}`);
      const said = await until(`the refusal of ${what}`, 10, () => browser.evaluate(
        "(() => { const l = document.getElementById('record-line'); return l.hidden ? '' : l.textContent; })()"));
      if (!/holds no game this page can show/.test(said)) fail(`${what}: the page says "${said}"`);
      if ((await browser.evaluate("document.getElementById('play').textContent")) !== 'Play') fail(`${what}: no Play`);
      console.log(`refused: ${what} in ${Date.now() - started} ms: "${said}"`);
    };
    await refusal(gameLink.slice(gameLink.indexOf('#r=') + 3, -3) + 'A!A', 'a damaged link');
    // One character changed in the middle: still a link, but not the game's.
    const fragment = gameLink.slice(gameLink.indexOf('#r=') + 3);
    const middle = Math.floor(fragment.length / 2);
    const flipped = fragment.slice(0, middle) + (fragment[middle] === 'A' ? 'B' : 'A') + fragment.slice(middle + 1);
    await refusal(flipped, 'a link with one character changed');
    await refusal('QUJD'.repeat(262144), 'a megabyte of junk');
    await pressPlay('play');
    await until('a game after the refusal', 20, () => browser.evaluate("!document.getElementById('give-up').hidden"));
  });
}

// --- Every state on every screen ------------------------------------------

// The screens the page is tried on: phones upright and sideways (at ratio 3),
// a tablet, desktops.
const kSizes = [
  [360, 640, 3], [640, 360, 3], [375, 667, 3], [667, 375, 3], [390, 844, 3], [844, 390, 3],
  [412, 915, 3], [915, 412, 3], [768, 1024, 2], [1024, 768, 1], [1366, 768, 1], [1920, 1080, 1],
];
const kShotSizes = ['390x844', '844x390'];
const shotsDir = process.env.DURIX_SHOTS || '';

async function setSize(browser, width, height, ratio) {
  await browser.page('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: ratio, mobile: ratio > 1,
    screenOrientation: width < height ? {type: 'portraitPrimary', angle: 0} : {type: 'landscapePrimary', angle: 90},
  });
  await until(`the page fitted to ${width} x ${height}`, 5, () => browser.evaluate(
    `durixFit.last().width === ${width} && durixFit.last().height === ${height}`));
}

// The page in one state at every size: every visible control inside the
// screen, the whole picture's size and the enlarged board's kept for the
// comparison through a game; a screenshot at the sizes looked at.
async function sweep(browser, state, table, dir) {
  for (const [width, height, ratio] of kSizes) {
    const key = `${width}x${height}`;
    await setSize(browser, width, height, ratio);
    const fit = await checkFit(browser, `${state} at ${key}`);
    const last = fit.last;
    const board = last.zoomed && last.zoomed.board ? last.zoomed.board : null;
    (table[key] ??= {})[state] = {
      picture: last.picture ? `${last.picture.width.toFixed(1)}x${last.picture.height.toFixed(1)}` : '',
      board: board ? `${board.width.toFixed(1)}x${board.height.toFixed(1)}` : '',
      cell: last.zoomed && last.zoomed.cell ? last.zoomed.cell : null,
      view: last.layout === 'welcome' ? 'first screen' : last.zoomed ? (board ? 'board larger' : last.zoomed.text ? 'text larger' : 'prompt larger') : `whole, ${last.layout}`,
    };
    if (kShotSizes.includes(key)) {
      const {data} = await browser.page('Page.captureScreenshot', {format: 'png'});
      const name = `${key}-${state.replace(/[^a-z0-9]+/gi, '-').toLowerCase()}.png`;
      fs.writeFileSync(path.join(dir, name), Buffer.from(data, 'base64'));
      if (shotsDir) fs.writeFileSync(path.join(shotsDir, name), Buffer.from(data, 'base64'));
    }
  }
  await setSize(browser, kPhone.width, kPhone.height, kPhone.ratio);
}

// A table of ten results of -1000 through the page's picker, so that any
// score earns a place and the name is asked.
async function pickSeedTable(browser, dir, name = 'seed.RES') {
  const seed = Buffer.alloc(110);
  for (let i = 0; i < 10; ++i) {
    seed[i * 11] = 3;
    seed.write('Old', i * 11 + 1);
    seed.writeInt16LE(-1000, i * 11 + 9);
  }
  const seedFile = path.join(dir, name);
  fs.writeFileSync(seedFile, seed);
  const {root} = await browser.page('DOM.getDocument');
  const {nodeId} = await browser.page('DOM.querySelector', {nodeId: root.nodeId, selector: '#load-file'});
  await browser.page('DOM.setFileInputFiles', {nodeId, files: [path.resolve(seedFile)]});
}

async function seedTable(browser, dir, name = 'seed.RES') {
  await pickSeedTable(browser, dir, name);
  await until('the table loaded', 10, () => browser.evaluate('(Module.durixPage.tableBytes() || []).length === 110'));
}

const kGameStates = ['in a game', 'Game complete', 'shared', 'the name', 'the question'];
const kBoardStates = ['in a game', 'Game complete', 'shared'];

function checkOneSize(table) {
  for (const [key, states] of Object.entries(table)) {
    const pictures = new Set(kGameStates.map((s) => states[s].picture));
    if (pictures.size !== 1) fail(`at ${key} the picture changes size through a game: ${kGameStates.map((s) => `${s} ${states[s].picture}`).join(', ')}`);
    const boards = new Set(kBoardStates.map((s) => states[s].board));
    if (boards.size !== 1) fail(`at ${key} the enlarged board changes size through a game: ${kBoardStates.map((s) => `${s} ${states[s].board}`).join(', ')}`);
  }
}

function printTable(table, states) {
  console.log(`sizes x states: every visible control inside the screen (${states.length} states, ${Object.keys(table).length} sizes)`);
  console.log(`  ${'size'.padEnd(10)} ${states.map((s) => s.slice(0, 13).padEnd(14)).join('')}`);
  for (const [key, row] of Object.entries(table)) {
    console.log(`  ${key.padEnd(10)} ${states.map((s) => (row[s] ? row[s].view : '-').slice(0, 13).padEnd(14)).join('')}`);
    const first = row['in a game'];
    const cell = first.cell ? `, a cell ${first.cell.width.toFixed(1)} x ${first.cell.height.toFixed(1)} CSS px` : '';
    console.log(`  ${''.padEnd(10)} the whole picture ${first.picture}${first.board ? `, the board shown ${first.board}` : ''}${cell}, the same through the game`);
  }
}

async function statesRun(url) {
  const dir = path.join(outDir, 'states');
  fs.mkdirSync(dir, {recursive: true});
  if (shotsDir) fs.mkdirSync(shotsDir, {recursive: true});
  await withBrowser('states', async (browser) => {
    await browser.page('Page.addScriptToEvaluateOnNewDocument', {source:
      'navigator.share = () => Promise.resolve();'});
    await setSize(browser, kPhone.width, kPhone.height, kPhone.ratio).catch(() => {});
    await browser.page('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    const table = {};
    const states = [];
    const at = async (state) => {
      states.push(state);
      await sweep(browser, state, table, dir);
    };
    const shown = (id) => browser.evaluate(`!document.getElementById('${id}').hidden`);
    await browser.navigate(url);
    await at('before Play');
    await pressPlayIn(browser, true)('play');
    await until('a game', 20, () => shown('give-up'));
    await seedTable(browser, dir);
    // The opening's discs, counters and panels drawn.
    await until('the counters', 20, () => browser.evaluate('Module.durixPage.framesShown > 20'));
    await sleep(2500);
    await at('in a game');
    // "How to play" shows the first screen again, and goes back to the game.
    await tapElement(browser, 'how');
    await until('the first screen again', 5, () => browser.evaluate(
      "!document.getElementById('welcome').hidden && document.getElementById('play').textContent === 'Back to the game'"));
    await checkFit(browser, 'how to play, in a game');
    await tapElement(browser, 'play');
    await until('the game again', 5, () => shown('give-up'));
    await tapElement(browser, 'give-up');
    await until('"Continue" at "Game complete"', 20, () => shown('continue'));
    await at('Game complete');
    await tapElement(browser, 'share');
    await until('the line of the link', 10, () => browser.evaluate("document.getElementById('record-line').textContent.includes('link')"));
    const link = await browser.evaluate("document.getElementById('share-link').value");
    await at('shared');
    await tapElement(browser, 'continue');
    await until('the name', 20, () => shown('name-form'));
    await at('the name');
    // The on-screen keyboard up: half the height left to see.
    for (const [width, height] of [[390, 844], [360, 640]]) {
      await setSize(browser, width, Math.round(height / 2), 3);
      const fit = await checkFit(browser, `the name with the keyboard up at ${width} x ${height}`);
      const prompt = fit.last.zoomed && fit.last.zoomed.prompt;
      const scale = prompt ? prompt.width / 352 : fit.last.scale;
      // The console's characters are 8 x 16 of the game's pixels.
      if (8 * scale < 7) fail(`the prompt's characters are ${(8 * scale).toFixed(1)} CSS px wide with the keyboard up at ${width} x ${height}`);
      console.log(`keyboard up: ${width} x ${Math.round(height / 2)}: the name field, its Enter and the prompt (characters ${(8 * scale).toFixed(1)} x ${(16 * scale).toFixed(1)} CSS px)`);
      if (width === 390) {
        const {data} = await browser.page('Page.captureScreenshot', {format: 'png'});
        fs.writeFileSync(path.join(dir, '390x422-the-name-keyboard-up.png'), Buffer.from(data, 'base64'));
        if (shotsDir) fs.writeFileSync(path.join(shotsDir, '390x422-the-name-keyboard-up.png'), Buffer.from(data, 'base64'));
      }
    }
    await setSize(browser, kPhone.width, kPhone.height, kPhone.ratio);
    await browser.page('Input.insertText', {text: 'Sweep'});
    await tapElement(browser, 'name-done');
    await until('the question', 20, () => shown('yes'));
    await at('the question');
    checkOneSize(table);
    // The next game: the line about the last one's link has gone.
    await tapElement(browser, 'yes');
    await until('the next game', 20, () => shown('give-up'));
    if (await shown('record-line')) fail('the line about the link stays in the next game');
    await tapElement(browser, 'give-up');
    await until('"Continue"', 20, () => shown('continue'));
    await tapElement(browser, 'continue');
    await until('the name', 20, () => shown('name-form'));
    await browser.page('Input.insertText', {text: 'Next'});
    await tapElement(browser, 'name-done');
    await until('the question', 20, () => shown('no'));
    await tapElement(browser, 'no');
    await until('the end of the program', 20, () => browser.evaluate('Module.durixPage.ended'));
    await at('program ended');
    await tapElement(browser, 'more-button');
    await at('More open');
    await tapElement(browser, 'more-close');
    await browser.navigate('about:blank');
    await browser.navigate(link);
    await at('link opened');
    await pressPlayIn(browser, true)('play');
    await until('the watch', 20, () => shown('faster'));
    await until('the watched board', 20, () => browser.evaluate('(Module.durixPage.offers & 1024) !== 0'));
    await sleep(1500);
    await at('watching');
    await tapElement(browser, 'stop');
    await until('the watch over', 20, () => shown('watch-again'));
    await at('watch over');
    await browser.navigate('about:blank');
    await browser.navigate(`${url}#r=AAAA`);
    await until('the refusal', 10, () => shown('welcome-line'));
    await at('refusal');
    printTable(table, states);
    const upright = table['390x844']['in a game'].cell;
    const small = table['360x640']['in a game'].cell;
    if (!upright || upright.width < 40) fail(`a cell at 390 x 844 is ${JSON.stringify(upright)}, under 40 CSS px`);
    console.log(`board: a cell ${upright.width.toFixed(1)} x ${upright.height.toFixed(1)} CSS px at 390 x 844, ` +
                `${small.width.toFixed(1)} x ${small.height.toFixed(1)} at 360 x 640`);
  });
}

// --- By keyboard alone -------------------------------------------------------

// A whole cycle by keys alone on a desktop: Play by Enter; Tab reaches Sound
// in the middle of a game and Enter uses it, the focus back on the board (its
// grid over the picture, page_words.js);
// "Continue" by Tab and Enter; the name typed; Tab at the question leaves the
// program running; "More" opened and closed by keys; the focus never on the
// page's body.
async function keyboardRun(url) {
  await withBrowser('keyboard', async (browser) => {
    await setSize(browser, 1024, 768, 1).catch(() => {});
    await browser.navigate(url);
    const focused = () => browser.evaluate('document.activeElement === document.body ? "body" : document.activeElement.id');
    const expectFocus = async (what, ids) => {
      const id = await until(`the focus ${what}`, 5, async () => {
        const now = await focused();
        return ids.includes(now) ? now : null;
      }).catch(async () => fail(`the focus ${what} is on "${await focused()}", not ${ids.join(' or ')}`));
      return id;
    };
    const tabTo = async (id, limit = 16) => {
      const path = [];
      for (let i = 0; i < limit; ++i) {
        await browser.key('Tab');
        const now = await focused();
        path.push(now);
        if (now === 'body') fail(`Tab put the focus on the page's body (${path.join(' > ')})`);
        if (now === id) return path;
      }
      fail(`Tab never reached "${id}": ${path.join(' > ')}`);
    };
    await expectFocus('on the first screen', ['play']);
    await browser.key('Enter');
    await until('a game', 20, () => browser.evaluate("!document.getElementById('give-up').hidden"));
    await expectFocus('in a game', ['board']);
    await seedTable(browser, outDir);
    const path = await tabTo('sound');
    await browser.key('Enter');
    await until('the sound off', 5, () => browser.evaluate("document.getElementById('sound').textContent === 'Sound off'"));
    await expectFocus('after Sound in a game', ['board']);
    await tabTo('sound');
    await browser.key('Enter');
    await expectFocus('after Sound again', ['board']);
    if (!(await browser.evaluate('Module.durixPage.running'))) fail('Tab ended the game');
    console.log(`keyboard: Tab reaches Sound in a game (${path.join(' > ')}), Enter uses it, the focus back on the picture`);
    await browser.key('ArrowRight');
    await browser.key('Escape');
    await until('"Continue"', 20, () => browser.evaluate("!document.getElementById('continue').hidden"));
    await tabTo('continue');
    await browser.key('Enter');
    await until('the name', 20, () => browser.evaluate("!document.getElementById('name-form').hidden"));
    await expectFocus('at the name', ['name']);
    for (const key of 'Keys') await browser.key(key);
    await browser.key('Enter');
    await until('the question', 20, () => browser.evaluate("!document.getElementById('yes').hidden"));
    await browser.key('Tab');
    await browser.key('Tab');
    await sleep(300);
    if (!(await browser.evaluate("Module.durixPage.running && !document.getElementById('yes').hidden"))) fail('Tab at the question ended the program');
    await tabTo('more-button');
    await browser.key('Enter');
    await until('the sheet "More"', 5, () => browser.evaluate("!document.getElementById('more').hidden"));
    const first = await focused();
    if (first === 'body' || !(await browser.evaluate(`!!document.getElementById('${first}').closest('#more')`))) fail(`"More" opened, the focus on "${first}"`);
    await browser.key('Escape');
    await until('the sheet closed', 5, () => browser.evaluate("document.getElementById('more').hidden"));
    await expectFocus('after "More" closed', ['screen', 'more-button']);
    if (!(await browser.evaluate('Module.durixPage.running'))) fail('Esc on "More" reached the game');
    console.log('keyboard: Tab at the question leaves the program running; "More" opens and closes by keys');
    await browser.key('n');
    await until('the end of the program', 20, () => browser.evaluate('Module.durixPage.ended'));
    await expectFocus('at the end', ['again']);
    await browser.key('Enter');
    await until('a second program', 20, () => browser.evaluate('Module.durixPage.running'));
    console.log('keyboard: a whole cycle by keys alone, the focus never on the page\'s body');
  });
}

// A speaker whose start never settles (a browser without an audio device):
// the game goes on silent, and the Sound control says so.
async function silentRun(url) {
  await withBrowser('a speaker that never starts', async (browser) => {
    await browser.page('Page.addScriptToEvaluateOnNewDocument', {source:
      'AudioContext.prototype.realResume = AudioContext.prototype.resume;' +
      'AudioContext.prototype.resume = function () { return new Promise(() => {}); };'});
    await setPhone(browser, {width: kPhone.width, height: kPhone.height});
    await browser.navigate(url);
    const started = Date.now();
    await pressPlayIn(browser, true)('play');
    await until('a game without a speaker', 10, () => browser.evaluate("!document.getElementById('give-up').hidden"));
    await seedTable(browser, outDir);
    const said = await until('the Sound control\'s word', 5, () => browser.evaluate(
      "document.getElementById('sound').textContent === 'Sound unavailable' && document.getElementById('sound').textContent"));
    await tapElement(browser, 'give-up');
    await until('"Game complete"', 20, () => browser.evaluate("!document.getElementById('continue').hidden"));
    await tapElement(browser, 'continue');
    await until('the name', 20, () => browser.evaluate("!document.getElementById('name-form').hidden"));
    console.log(`speaker: resume() never settles: the game played on silent to the name in ${Date.now() - started} ms, the control says "${said}"`);
    // The speaker can start now: the next press of a control tries again
    // (once the try of the last press has given up).
    await sleep(1200);
    await browser.evaluate('AudioContext.prototype.resume = AudioContext.prototype.realResume');
    await tapElement(browser, 'sound');
    await until('the speaker started by the next press', 10, () => browser.evaluate(
      "document.getElementById('sound').textContent === 'Sound on' && Module.durixPage.audio !== null"));
    console.log('speaker: started by the player\'s next press, the control says "Sound on"');
  });
}

// --- A first visit ----------------------------------------------------------

// Serves the page as a static host does, gzipped (-9) where the browser takes
// it, each response counted: which file, how many bytes moved.
function countingServer(folder) {
  const http = require('http');
  const zlib = require('zlib');
  const moved = [];
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    const bytes = fs.readFileSync(file);
    const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                   '.webmanifest': 'application/manifest+json'};
    const tag = `"${require('crypto').createHash('sha256').update(bytes).digest('hex').slice(0, 16)}"`;
    const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache', ETag: tag};
    if (request.headers['if-none-match'] === tag) {
      moved.push({name, bytes: 0, revalidated: true});
      response.writeHead(304, headers);
      response.end();
      return;
    }
    const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] || '') && !/\.png$/.test(name);
    const body = gzip ? zlib.gzipSync(bytes, {level: 9}) : bytes;
    if (gzip) headers['Content-Encoding'] = 'gzip';
    headers['Content-Length'] = body.length;
    moved.push({name, bytes: body.length});
    response.writeHead(200, headers);
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () =>
    resolve({server, moved, url: `http://127.0.0.1:${server.address().port}/`})));
}

// A first visit: the page loads, a game starts, the service worker keeps the
// page's files; everything that moved, gzipped, within 130 KB, each file once.
const kFirstVisitLimit = 130 * 1024;
async function firstVisitRun() {
  const {server, moved, url} = await countingServer(path.resolve(pageDir));
  try {
    await withBrowser('a first visit', async (browser) => {
      await setPhone(browser, {width: kPhone.width, height: kPhone.height});
      await browser.navigate(url);
      await pressPlayIn(browser, true)('play');
      await until('a game', 20, () => browser.evaluate("!document.getElementById('give-up').hidden"));
      await until('the service worker in control', 20, () => browser.evaluate(
        'navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller)'));
      await sleep(1500);
      const total = moved.reduce((sum, m) => sum + m.bytes, 0);
      const byFile = new Map();
      for (const m of moved) byFile.set(m.name, [...(byFile.get(m.name) || []), m.bytes]);
      const lines = [...byFile].map(([name, sizes]) => `${name} ${sizes.map((b) => (b / 1024).toFixed(1)).join(' + ')} KB`);
      console.log(`first visit: ${(total / 1024).toFixed(1)} KB moved in all: ${lines.join(', ')}`);
      const twice = [...byFile].filter(([, sizes]) => sizes.filter((b) => b > 0).length > 1).map(([name]) => name);
      if (twice.length > 0) fail(`a first visit moved ${twice.join(', ')} more than once`);
      if (total > kFirstVisitLimit) fail(`a first visit moved ${(total / 1024).toFixed(1)} KB, more than ${kFirstVisitLimit / 1024} KB`);
    });
  } finally {
    server.close();
  }
}

// --- A second browser engine -------------------------------------------------

// A whole cycle in Firefox ESR, by mouse and keys through WebDriver BiDi:
// Play, a game given up, "Continue", the name when asked, "y", a second game
// left by a key, "n", the program's end with its text on the console. With
// an audio device (a PulseAudio null sink) the speaker plays the opening's
// tunes; without one it never starts, and the game goes on silent.
async function firefoxRun(url, {audio}) {
  const what = `Firefox ESR ${audio ? 'with a null sink' : 'without an audio device'}`;
  const sink = audio ? await nullSink() : null;
  const browser = await Firefox.launch({audio: sink && sink.address});
  try {
    const shown = (id) => browser.evaluate(`!document.getElementById('${id}').hidden`);
    const clickOn = async (id) => {
      const r = await until(`"${id}"`, 20, () => browser.evaluate(`(() => { const e = document.getElementById('${id}');
        if (e.hidden || e.offsetParent === null) return null; const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()`));
      await browser.click(r[0], r[1]);
    };
    const started = Date.now();
    await browser.navigate(url + '?capture');
    await clickOn('play');
    await until('a game', 20, () => shown('give-up'));
    if (audio) {
      const heard = () => browser.evaluate(`(() => {
        let loud = 0;
        for (const chunk of Module.durixPage.captured) for (const v of chunk) if (v !== 0) ++loud;
        return document.getElementById('sound').textContent === 'Sound on' && loud > 0 ? [loud, Module.durixPage.sampleRate()] : null; })()`);
      let loud = await until('the opening\'s tunes', 8, heard).catch(() => null);
      let what2 = 'the opening\'s tunes';
      if (loud === null) {
        // A loaded machine: the device took longer than the page waits. The
        // next key tries again, and sounds (Enter on the occupied cell: the
        // sweep); a key every few seconds until it is heard.
        const end = Date.now() + 40000;
        for (let presses = 1; loud === null; ++presses) {
          if (Date.now() > end) {
            const page = await browser.evaluate(`(() => { const p = Module.durixPage;
              return \`the control says "\${document.getElementById('sound').textContent}", the context \${p.audio ? p.audio.context.state : 'not made'}\` +
                \`\${p.audioFailed ? ', given up' : ''}, \${p.captured.length} chunks captured, \${p.toneLog.length} tone changes;\` +
                \` the speaker: \${p.speakerLog.slice(-12).join(', ')}\`; })()`);
            fail(`${what}: the speaker was never heard, ${presses} keys later: ${page}; ${sink.state()}`);
          }
          await browser.key('Enter');
          loud = await until('the sweep', 3, heard).catch(() => null);
          what2 = `the sweep, the speaker started late, ${presses} keys later`;
        }
      }
      console.log(`${what}: the speaker plays, ${loud[0]} samples of ${what2} at ${loud[1]} Hz`);
    } else {
      await until('"Sound unavailable"', 5, () => browser.evaluate("document.getElementById('sound').textContent === 'Sound unavailable'"));
      console.log(`${what}: the speaker never started; the game goes on silent, the control says "Sound unavailable"`);
    }
    await browser.key('ArrowRight');
    await browser.key('Escape');
    await until('"Continue"', 20, () => shown('continue'));
    await clickOn('continue');
    const answer = async (key) => {
      await until('the name or the question', 20, async () => (await shown('name-form')) || (await shown('yes')));
      if (await shown('name-form')) {
        for (const k of 'Fox') await browser.key(k);
        await browser.key('Enter');
        await until('the question', 20, () => shown('yes'));
      }
      await browser.key(key);
    };
    await answer('y');
    await until('the second game', 20, () => browser.evaluate("!document.getElementById('give-up').hidden && Module.durixPage.running"));
    await browser.key('Escape');
    await until('"Continue"', 20, () => shown('continue'));
    await browser.key('Enter');
    await answer('n');
    await until('the end of the program', 20, () => browser.evaluate("Module.durixPage.ended && !document.getElementById('again').hidden"));
    const last = browser.logs[browser.logs.length - 1] || '';
    if (!/Tray again \(y\/n\) \?/.test(last)) fail(`${what}: the console's last text is "${last.slice(0, 200)}"`);
    if (browser.problems.length > 0) fail(`${what}: the browser's console:\n  ${browser.problems.join('\n  ')}`);
    console.log(`${what}: a whole cycle (two games, the question twice, the program's end) in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  } finally {
    await browser.close();
    if (sink) sink.stop();
  }
}

// --- The bound of a record, and three games shared ---------------------------

// A record packed for a link, as the page packs one (src/record/record_binary.h),
// written here apart from the program's own code: count - 1 Right keys at
// 1000 ms (the queue keeps few of them), then Esc at 1500 ms.
const crcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const b of bytes) crc = crcTable[(crc ^ b) & 0xFF] ^ (crc >>> 8);
  return (crc ^ 0xFFFFFFFF) >>> 0;
}
function packedRecord(count) {
  const bytes = [0xD7, 2, 1, 4, ...Buffer.from('test')];
  bytes.push(0x90 | (1000 >> 8), 1000 & 0xFF);  // Right (kind 9) 1000 ms in
  for (let i = 1; i < count - 1; ++i) bytes.push(0x90, 0);
  bytes.push(0x70 | (500 >> 8), 500 & 0xFF);  // Esc (kind 7) 500 ms later
  const check = crc32(bytes);
  for (let i = 0; i < 4; ++i) bytes.push((check >>> (8 * i)) & 0xFF);
  return Buffer.from(bytes).toString('base64url');
}
// The longest record within the bound, in both forms: the most tables, each
// of ten scores of -32768, then clicks at the far corner, each long after the
// last and at the most looks.
const kLongestStep = Math.floor(1e12 / 20001);
function varint(bytes, value) {
  while (value >= 0x80) {
    bytes.push((value % 0x80) | 0x80);
    value = Math.floor(value / 0x80);
  }
  bytes.push(value);
}
function longestPacked(count, tables) {
  const bytes = [0xD7, 2, 1, 40, ...Buffer.from('v'.repeat(40))];
  for (let t = 0; t < tables; ++t) {
    bytes.push(0x40, 0, 10);
    for (let i = 0; i < 10; ++i) varint(bytes, 65535);
  }
  for (let i = 0; i < count; ++i) {
    bytes.push(0x50, 0);
    varint(bytes, 1e9);
    bytes.push(0x2F, 0xFF);
    varint(bytes, kLongestStep);
    varint(bytes, 639);
    varint(bytes, 479);
  }
  const check = crc32(bytes);
  for (let i = 0; i < 4; ++i) bytes.push((check >>> (8 * i)) & 0xFF);
  return Buffer.from(bytes).toString('base64url');
}
function longestText(count, tables) {
  const lines = ['@durix ' + 'v'.repeat(40) + ' play 1'];
  for (let t = 0; t < tables; ++t) lines.push('@scores 10' + ' -32768'.repeat(10));
  for (let i = 1; i <= count; ++i) lines.push(`${i * kLongestStep}+1000000000 Click 639 479`);
  return lines.join('\n') + '\n';
}
function recordText(count) {
  return '@durix test play 1\n' + '1000 Right\n'.repeat(count - 1) + '1500 Esc\n';
}
// The characters of the keys a link's record holds (kinds 0 and 6..15 as
// the packing has them), to see which names it carries.
// The characters typed in a link's record (format 3: with its start), and
// the bytes of the keys waiting in the keyboard's queue at its start.
function typedInLink(fragment) {
  const bytes = Buffer.from(fragment, 'base64url');
  if (bytes[0] !== 0xD7 || bytes[1] !== 3) fail('the link is not packed with its start and its check');
  const body = bytes.subarray(0, bytes.length - 4);
  if (crc32(body) !== bytes.readUInt32LE(bytes.length - 4)) fail('the link\'s check does not match');
  // The header: the magic, the format, play (a varint of one byte), the
  // version's length and the version.
  let at = 4 + body[3];
  const varint = () => {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
      const b = body[at++];
      value += (b & 0x7F) * 2 ** shift;
      if ((b & 0x80) === 0) return value;
    }
  };
  // The start: the random state, the looks, the deadline, the queued bytes.
  varint();
  varint();
  varint();
  const queued = varint();
  at += queued;
  let typed = '';
  while (at < body.length) {
    const kind = body[at] >> 4;
    const time = ((body[at] & 0x0F) << 8) | body[at + 1];
    at += 2;
    if (kind === 4) {
      const count = body[at++];
      for (let i = 0; i < count; ++i) varint();
      continue;
    }
    if (kind === 5) {
      varint();
      continue;
    }
    if (time === 4095) varint();
    if (kind === 0) {
      const code = body[at++];
      if (code >= 32) typed += String.fromCharCode(code);
    } else if (kind === 1) {
      ++at;
    } else if (kind === 2 || kind === 3) {
      varint();
      varint();
    }
  }
  return typed;
}

const recordLine = (browser) => browser.evaluate(
  "(() => { const l = document.getElementById('record-line'); return l.hidden ? '' : l.textContent; })()");
const memoryMiB = (browser) => browser.evaluate('HEAPU8.length / 1048576');

// A record at the bound opens and plays; one past it is refused with a line;
// each by link and by file, twice in a row.
async function boundsRun(url) {
  await withBrowser('bounds', async (browser) => {
    await setPhone(browser, {width: kPhone.width, height: kPhone.height});
    const maxInputs = kRecordMaxInputs;
    const started = Date.now();
    const out = path.join(outDir, 'bounds');
    fs.mkdirSync(out, {recursive: true});
    const atBound = path.join(out, 'at-bound.txt');
    const longestFile = path.join(out, 'longest.txt');
    fs.writeFileSync(longestFile, longestText(kRecordMaxInputs, kRecordMaxTables));
    const pastBound = path.join(out, 'past-bound.txt');
    fs.writeFileSync(atBound, recordText(maxInputs));
    fs.writeFileSync(pastBound, recordText(maxInputs + 1));
    const watchAndStop = async (what, button) => {
      if (button === 'play') {
        await pressPlayIn(browser, true)('play');
      } else {
        await tapElement(browser, button);
      }
      await until(`the watch of ${what}`, 20, () => browser.evaluate("!document.getElementById('stop').hidden"));
      await tapElement(browser, 'stop');
      await until(`the watch of ${what} stopped`, 20, () => browser.evaluate("!document.getElementById('watch-again').hidden"));
    };
    const refusedLine = async (what, pattern) => {
      const said = await until(`the refusal of ${what}`, 10, async () => {
        const line = await recordLine(browser);
        return pattern.test(line) ? line : '';
      });
      console.log(`bound: ${what} refused: "${said}"`);
    };
    const memory = [];
    for (let round = 1; round <= 2; ++round) {
      // By link: the page loads anew with each.
      await browser.navigate('about:blank');
      await browser.navigate(`${url}#r=${packedRecord(maxInputs)}`);
      await until('the record at the bound opened', 20, async () => /This link holds a recorded game/.test(await recordLine(browser)));
      await watchAndStop(`a link of ${maxInputs} inputs`, 'play');
      await browser.navigate('about:blank');
      await browser.navigate(`${url}#r=${packedRecord(maxInputs + 1)}`);
      await refusedLine(`a link of ${maxInputs + 1} inputs`, /holds no game this page can show \(more input than any record holds\)/);
      // The longest link within the bound opens too.
      const longest = longestPacked(maxInputs, kRecordMaxTables);
      await browser.navigate('about:blank');
      await browser.navigate(`${url}#r=${longest}`);
      await until('the longest record at the bound opened', 30, async () => /This link holds a recorded game/.test(await recordLine(browser)));
      await watchAndStop(`the longest link (${longest.length} characters)`, 'play');
      memory.push(await memoryMiB(browser));
      const longestChars = await browser.evaluate('Module._WebRecordMaxLength(1)');
      if (longestChars < longest.length) fail(`the page takes links of ${longestChars} characters, not the longest record's ${longest.length}`);
      await browser.navigate('about:blank');
      await browser.navigate(`${url}#r=${'A'.repeat(longestChars + 4)}`);
      await refusedLine(`a link of ${longestChars + 4} characters`, /\(it is longer than any record\)/);
    }
    // By file, twice in a row in one page: each opened after the last.
    await browser.navigate('about:blank');
    await browser.navigate(url);
    await until('the program loaded', 20, () => browser.evaluate('!!Module.calledRun'));
    const {root} = await browser.page('DOM.getDocument');
    const {nodeId} = await browser.page('DOM.querySelector', {nodeId: root.nodeId, selector: '#record-file'});
    let button = 'play';
    for (let round = 1; round <= 2; ++round) {
      await browser.page('DOM.setFileInputFiles', {nodeId, files: [path.resolve(atBound)]});
      await until('the file at the bound opened', 20, async () => /"at-bound\.txt" is open/.test(await recordLine(browser)));
      await watchAndStop(`a file of ${maxInputs} inputs`, button);
      button = 'watch-again';
      await browser.page('DOM.setFileInputFiles', {nodeId, files: [path.resolve(pastBound)]});
      await refusedLine(`a file of ${maxInputs + 1} inputs`, /"past-bound\.txt" is no record this page plays: .*(more input|inputs, more than any record)/);
      if ((await browser.evaluate("document.getElementById('watch-again').textContent")) === 'Watch the game') fail('a refused record left the one before to watch');
      await browser.page('DOM.setFileInputFiles', {nodeId, files: [path.resolve(longestFile)]});
      await until('the longest file opened', 30, async () => /"longest\.txt" is open/.test(await recordLine(browser)));
      await watchAndStop(`the longest file (${fs.statSync(longestFile).size} bytes)`, button);
      memory.push(await memoryMiB(browser));
    }
    console.log(`bound: ${maxInputs} inputs open and play, ${maxInputs + 1} are refused, by link and by file, twice ` +
                `(${((Date.now() - started) / 1000).toFixed(1)} s); the page's memory after each longest: ${memory.join(', ')} MiB`);
  });
}

// Three games, then Share: the link and the record hold the third game
// alone, from its own start: its keys and name, none of the two before.
async function threeGamesRun(url) {
  await withBrowser('three games', async (browser) => {
    await setPhone(browser, {width: kPhone.width, height: kPhone.height});
    await browser.page('Page.addScriptToEvaluateOnNewDocument', {source:
      'navigator.share = () => Promise.reject(new DOMException("no", "AbortError"));'});
    await browser.navigate(url);
    await pressPlayIn(browser, true)('play');
    // A table of ten results of -1000: a game given up earns a place.
    await seedTable(browser, outDir, 'three-games-seed.RES');
    const names = ['Ann', 'Bob', 'Cyd'];
    for (let game = 0; game < 3; ++game) {
      await until('a game', 20, () => browser.evaluate("!document.getElementById('give-up').hidden"));
      await tapElement(browser, 'give-up');
      await until('"Game complete"', 20, () => browser.evaluate("document.getElementById('give-up').hidden"));
      // A tap on the picture, whichever canvas shows its middle.
      const canvas = await browser.evaluate('Module.durixPage.pointOf(320, 240, true)');
      await browser.click(canvas[0], canvas[1], {touch: true});
      await until('the name field', 20, () => browser.evaluate(
        "!document.getElementById('name-form').hidden && document.activeElement === document.getElementById('name')"));
      await browser.page('Input.insertText', {text: names[game]});
      await tapElement(browser, 'name-done');
      await until('the play-again question', 20, () => browser.evaluate("!document.getElementById('yes').hidden"));
      if (game < 2) await tapElement(browser, 'yes');
    }
    await tapElement(browser, 'share');
    const link = await until('the link shown', 10, () => browser.evaluate("document.getElementById('share-link').value"));
    const typed = typedInLink(link.slice(link.indexOf('#r=') + 3));
    if (typed !== 'Cyd') fail(`the link of the third game holds the keys "${typed}", not "Cyd"`);
    const folder = path.join(outDir, 'three-games');
    fs.mkdirSync(folder, {recursive: true});
    await browser.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: path.resolve(folder)});
    await tapElement(browser, 'save-record');
    const file = path.join(folder, 'durix-game.txt');
    await until('the downloaded record', 10, () => fs.existsSync(file) && fs.readFileSync(file, 'utf8').endsWith('\n'));
    const lines = fs.readFileSync(file, 'utf8').split('\n');
    const keys = lines.map((l) => /^\d+(?:\+\d+)? (\S)$/.exec(l)).filter(Boolean).map((m) => m[1]).join('');
    if (keys !== 'Cyd') fail(`the record of the third game holds the keys "${keys}", not "Cyd"`);
    // It begins at the third game's start, with what the games before left.
    const start = lines.find((l) => l.startsWith('@start '));
    if (!/^@start random \d+ looks \d+ deadline (?:none|0|-\d+)(?: keys .*)?$/.test(start || '')) {
      fail(`the record of the third game has no start line: "${start}"`);
    }
    if (lines.filter((l) => l.startsWith('@scores ')).length !== 1) fail('the record holds a table of another game');
    // Watched, it plays that game alone, its name entered, and no other's.
    const transcript = execFileSync(recordTranscript, [file], {encoding: 'utf8'});
    fs.writeFileSync(file + '.transcript', transcript);
    if (!/^open \S+ game 1$/m.test(transcript) || /^open \S+ game 2$/m.test(transcript)) {
      fail('the record does not play one game');
    }
    if (!transcript.split('\n').some((l) => /^\| +\d+\. /.test(l) && l.includes(' Cyd '))) fail('the record\'s table lacks "Cyd"');
    if (/Ann|Bob|\?\?\?/.test(transcript)) fail('the record carries a name of another game');
    console.log(`three games: the link (${link.length} characters) and the record hold the third game alone (${start})`);

    // A fourth game past the bound (a held key's worth of keys at once): the
    // page says it cannot share it, rather than share a record cut short.
    // Its record is its own: the three before it count for nothing.
    await tapElement(browser, 'yes');
    await until('a fourth game', 20, () => browser.evaluate("!document.getElementById('give-up').hidden"));
    await browser.evaluate(`(() => {
      for (let i = 0; i < ${kRecordMaxInputs}; ++i) {
        stringToUTF8('ArrowLeft', Module._WebKeyBuffer(), Module._WebKeyBufferSize());
        Module._WebKeyDown(0);
      }
    })()`);
    // Esc waits for room in the queue: given until the game takes it.
    await until('"Game complete" of the fourth game', 60, async () => {
      if (await browser.evaluate("document.getElementById('give-up').hidden")) return true;
      await tapElement(browser, 'give-up');
      await sleep(1000);
      return false;
    });
    for (const id of ['share', 'save-record']) {
      await tapElement(browser, id);
      const said = await until(`the line about the run past the bound (${id})`, 10, async () => {
        const line = await recordLine(browser);
        return /cannot be shared or downloaded: this game took more than a record holds \(20000 keys and taps\)/.test(line) ? line : '';
      });
      if (!(await browser.evaluate("document.getElementById('share-link').hidden"))) fail('a link is shown for a game past the bound');
      if (id === 'share') console.log(`bound: a game past it is not shared: "${said}"`);
    }
  });
}

// The local server answers a request that is no path with 400, and serves on.
async function badRequest(url) {
  const http = require('http');
  const get = (address) => new Promise((resolve, reject) => {
    http.get(address, (response) => {
      response.resume();
      resolve(response.statusCode);
    }).on('error', reject);
  });
  const bad = await get(url + '%');
  const good = await get(url);
  if (bad !== 400 || good !== 200) fail(`serve-web answered GET /% with ${bad}, then GET / with ${good}`);
  console.log('serve-web: GET /% is answered 400, and it serves on');
}

let stopServer = () => {};

async function main() {
  let server = null;
  let status = 1;
  // Stopped from outside (a test's time limit): the server goes too.
  for (const signal of ['SIGTERM', 'SIGINT']) {
    process.on(signal, () => {
      if (server) server.kill();
      process.exit(1);
    });
  }
  try {
    const serving = async () => {
      if (server) server.kill();
      const started = await serve(pageDir);
      server = started.server;
      stopServer = () => {
        server.kill();
        server = null;
      };
      return started.url;
    };
    // DURIX_WEB_RUNS=states,keyboard runs only those (ctest's groups of runs
    // that go side by side, or while working on them).
    const runs = [
      // Firefox first: in a fresh machine's state its audio device starts
      // (after a long run of Chromium it was seen not to start at all).
      ['firefox-audio', (url) => firefoxRun(url, {audio: true})],
      ['firefox-silent', (url) => firefoxRun(url, {audio: false})],
      ['desktop', (url) => desktopRun(url)],
      ['upright', (url) => phoneRun(url, 'phone-upright', {sideways: false, rotate: false})],
      ['sideways', (url) => phoneRun(url, 'phone-sideways', {sideways: true, rotate: true})],
      ['storage', storageRun], ['records', recordsRun], ['states', statesRun], ['keyboard', keyboardRun],
      ['silent', silentRun],
      ['first-visit', () => firstVisitRun()],
      ['bounds', async (url) => {
        await badRequest(url);
        await threeGamesRun(url);
        await boundsRun(url);
      }],
    ];
    const only = process.env.DURIX_WEB_RUNS ? process.env.DURIX_WEB_RUNS.split(',') : null;
    const unknown = (only || []).filter((name) => !runs.some(([known]) => known === name));
    if (unknown.length > 0) fail(`DURIX_WEB_RUNS names no run ${unknown.join(', ')}`);
    for (const [name, run] of runs) {
      if (only && !only.includes(name)) continue;
      const started = Date.now();
      await run(await serving());
      console.log(`(${name}: ${((Date.now() - started) / 1000).toFixed(1)} s)`);
    }
    status = 0;
  } catch (error) {
    console.error(`FAIL: ${error.message}`);
  } finally {
    if (server) server.kill();
  }
  process.exit(status);
}

// A key of the player's as a touch player gives it: Esc, y and n by the
// page's controls, the name typed into its field as an on-screen keyboard
// types (text, no key events) and ended by the field's Enter.
async function touchForKey(browser, key) {
  const state = await browser.evaluate(`(() => {
    const shown = (id) => !document.getElementById(id).hidden;
    return {giveUp: shown('give-up'), name: shown('name-form'), answer: shown('yes') && shown('no'),
            focused: document.activeElement === document.getElementById('name')};
  })()`);
  const only = (what) => {
    const others = Object.entries(state).filter(([k, v]) => v && k !== what && k !== 'focused').map(([k]) => k);
    if (others.length > 0) fail(`controls shown beside "${what}": ${others.join(', ')}`);
  };
  if (key === 'Escape') {
    await until('the "Give up" control', 10, () => browser.evaluate("!document.getElementById('give-up').hidden"));
    only('giveUp');
    await tapElement(browser, 'give-up');
  } else if (key === 'Enter' && state.name) {
    await tapElement(browser, 'name-done');
  } else if (Array.from(key).length === 1 && state.name) {
    only('name');
    if (!state.focused) fail('the name field is shown but not focused: no on-screen keyboard would open');
    await browser.page('Input.insertText', {text: key});
  } else if (key === 'y' || key === 'n') {
    await until('the Yes and No controls', 10, () => browser.evaluate("!document.getElementById('yes').hidden"));
    only('answer');
    await tapElement(browser, key === 'y' ? 'yes' : 'no');
  } else {
    fail(`no touch gives the key "${key}" here (${JSON.stringify(state)})`);
  }
}

function makeHandlers(browser, seen, pressPlay, run) {
  const {outDir, runDir, touch} = run;
  const shotFile = path.join(outDir, 'canvas.rgba');
  let size = run.size;

  return {
    'shot-file': async () => `ok ${shotFile}`,

    // The canvas as the game drew it, and the page's table file as it stands.
    shot: async () => {
      const result = await browser.evaluate(`(() => {
        // Through a canvas of its own, made for reading back.
        // The canvas holds the game's pixels at a whole factor: one of each.
        const screen = document.getElementById('screen');
        const copy = (window.durixReadBack ??= new OffscreenCanvas(${kWidth}, ${kHeight}))
          .getContext('2d', {willReadFrequently: true});
        copy.imageSmoothingEnabled = false;
        copy.drawImage(screen, 0, 0, screen.width, screen.height, 0, 0, ${kWidth}, ${kHeight});
        const pixels = copy.getImageData(0, 0, ${kWidth}, ${kHeight}).data;
        let binary = '';
        for (let i = 0; i < pixels.length; i += 0x8000) {
          binary += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
        }
        const table = Module.durixPage.tableBytes();
        return {pixels: btoa(binary), table: table === null ? null : Array.from(table)};
      })()`);
      fs.writeFileSync(shotFile, Buffer.from(result.pixels, 'base64'));
      const tableFile = path.join(runDir, 'DURIX.RES');
      if (result.table === null) {
        fs.rmSync(tableFile, {force: true});
      } else {
        fs.writeFileSync(tableFile, Buffer.from(result.table));
      }
      return 'ok';
    },

    keys: async (...keys) => {
      if (touch) {
        for (const key of keys) await touchForKey(browser, key);
        return 'ok';
      }
      for (const key of keys) await browser.key(key === 'Space' ? ' ' : key);
      return 'ok';
    },

    // The phone turned (touch runs): the other way round, the picture fitted anew.
    rotate: async () => {
      size = {width: size.height, height: size.width};
      await setPhone(browser, size);
      await until('the picture fitted to the turned screen', 5, () => browser.evaluate(
        `durixFit.last().width === ${size.width} && durixFit.last().height === ${size.height}`));
      await checkFit(browser, 'turned in the middle of a game');
      return 'ok';
    },

    // The table in the browser's storage is the table file.
    stored: async () => {
      const result = await browser.evaluate(`({stored: localStorage.getItem('${kStorageKey}'),
        table: Array.from(Module.durixPage.tableBytes() || [])})`);
      if (result.stored === null) fail('no table in the browser\'s storage');
      const stored = Buffer.from(result.stored, 'base64');
      if (!stored.equals(Buffer.from(result.table)) || stored.length === 0) {
        fail(`the stored table (${stored.length} bytes) is not the table file (${result.table.length} bytes)`);
      }
      console.log(`stored: the browser keeps the table of ${stored.length / 11} records`);
      return 'ok';
    },

    // Game pixel (x, y): the left button as a tap of a finger, the others
    // and the wheel as the mouse's.
    click: async (x, y, button) => {
      // On whichever canvas shows that pixel: the whole picture, or a part of
      // it enlarged. A pixel no part shows (a click that must do nothing, at
      // the name or the question) goes to the nearest one shown.
      const point = await browser.evaluate(`Module.durixPage.pointOf(${Number(x)}, ${Number(y)}, true)`);
      if (point === null) fail(`the game's pixel (${x}, ${y}) is not shown`);
      const [pageX, pageY] = point;
      const mouse = {x: pageX, y: pageY, clickCount: 1};
      if (touch && button !== '1') fail(`a touch-only run has no mouse button ${button}`);
      switch (Number(button)) {
        case 1:
          await browser.click(pageX, pageY, {touch: true});
          break;
        case 2:
        case 3: {
          const which = button === '2' ? 'middle' : 'right';
          await browser.page('Input.dispatchMouseEvent', {...mouse, type: 'mousePressed', button: which});
          await browser.page('Input.dispatchMouseEvent', {...mouse, type: 'mouseReleased', button: which});
          break;
        }
        default:
          await browser.page('Input.dispatchMouseEvent',
            {x: pageX, y: pageY, type: 'mouseWheel', deltaX: 0, deltaY: button === '4' ? -120 : 120});
      }
      return 'ok';
    },

    size: async () => {
      const [width, height] = await browser.evaluate('[window.innerWidth, window.innerHeight]');
      return `ok ${width} ${height}`;
    },

    // A new page size: the picture fitted to it at once.
    resize: async (width, height) => {
      width = Number(width);
      height = Number(height);
      await browser.page('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: 1, mobile: false});
      await until('picture placed for the new size', 5, () => browser.evaluate(
        `durixFit.last().width === ${width} && durixFit.last().height === ${height}`));
      await checkFit(browser, 'resized');
      return 'ok';
    },

    // The opening's sound as the worklet rendered it, against the speaker
    // log of the scripted host.
    sound: async (attempt = 1) => {
      // The speaker starts at the program's first sound.
      const rate = await until('sound in the page', 10, () => browser.evaluate('Module.durixPage.sampleRate()'));
      const recording = path.join(outDir, 'opening.raw');
      const capture = async () => {
        fs.writeFileSync(recording, Buffer.from(await browser.evaluate('Module.durixPage.capturedSound()'), 'base64'));
        try {
          execFileSync(soundCompare, ['--rate', String(rate), '--complete', recording]);
          return true;
        } catch (error) {
          return false;
        }
      };
      // Reading the capture back holds up the page: not while the tunes play.
      await sleep(1000);
      await until('complete recording of the opening', 20, async () => (await capture()) || (await sleep(250), false));
      try {
        const report = execFileSync(soundCompare, ['--rate', String(rate), recording], {encoding: 'utf8'});
        fs.writeFileSync(path.join(outDir, `sound-comparison-${attempt}.txt`), report);
        console.log(`sound: the worklet's opening at ${rate} Hz matches the speaker log`);
        return 'ok';
      } catch (error) {
        fs.writeFileSync(path.join(outDir, `sound-comparison-${attempt}.txt`), String(error.stdout) + String(error.stderr));
        fail(`the worklet's sound differs from the speaker log (${path.join(outDir, `sound-comparison-${attempt}.txt`)})`);
      }
    },

    // The program has ended: its last text on the browser's console, the
    // last screen left, a button to start again.
    ended: async () => {
      await until('end of the program', 20, () => browser.evaluate(
        "Module.durixPage.ended && !document.getElementById('again').hidden"));
      const expected = fs.readFileSync(path.join(outDir, 'expected-stdout'), 'utf8');
      const last = seen.logs[seen.logs.length - 1];
      if (last !== expected) fail(`the console's last text is\n${last}\nnot\n${expected}`);
      console.log('end: the final text on the browser\'s console, "Play again" offered');
      return 'ok';
    },

    // A DURIX.RES into the page through its file picker.
    'load-table': async (file) => {
      const expected = Array.from(fs.readFileSync(file));
      const {root} = await browser.page('DOM.getDocument');
      const {nodeId} = await browser.page('DOM.querySelector', {nodeId: root.nodeId, selector: '#load-file'});
      await browser.page('DOM.setFileInputFiles', {nodeId, files: [path.resolve(file)]});
      await until('loaded table in the page', 5, async () =>
        JSON.stringify(await browser.evaluate('Array.from(Module.durixPage.tableBytes() || [])')) === JSON.stringify(expected));
      console.log(`load: the page took a DURIX.RES of ${expected.length} bytes`);
      return 'ok';
    },

    // The page's download button gives the table as it stands.
    download: async () => {
      const folder = path.join(outDir, 'downloads');
      fs.mkdirSync(folder, {recursive: true});
      await browser.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: path.resolve(folder)});
      const expected = Buffer.from(await browser.evaluate('Array.from(Module.durixPage.tableBytes() || [])'));
      await browser.evaluate("document.getElementById('more').hidden && document.getElementById('more-button').click()");
      const rect = await browser.evaluate(
        "(() => { const r = document.getElementById('download').getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()");
      await browser.click(rect[0], rect[1]);
      const file = path.join(folder, 'DURIX.RES');
      await until('downloaded DURIX.RES', 10, () => fs.existsSync(file) && fs.readFileSync(file).equals(expected));
      if (!fs.readFileSync(path.join(runDir, 'DURIX.RES')).equals(expected)) fail('the download is not the table');
      console.log(`download: DURIX.RES of ${expected.length} bytes, the table as shown`);
      return 'ok';
    },

    again: async () => {
      await pressPlay('again');
      return 'ok';
    },

    reload: async () => {
      await browser.reload();
      await pressPlay('play');
      return 'ok';
    },
  };
}

main();
