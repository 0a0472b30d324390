#!/usr/bin/env node
// The page in headless Chromium, played by browser_player with the window
// player's checks: this driver serves the built page on 127.0.0.1, holds the
// browser and carries out the player's requests (shots of the canvas, keys,
// taps and clicks, resizing, a reload), compares the opening's sound from the
// speaker's worklet with the scripted host's speaker log (sound_compare), and
// checks the final text on the browser's console and that the console holds
// no error or warning at all.
//
//   play_in_browser.js PAGE-DIR BROWSER-PLAYER SOUND-COMPARE OUT-DIR
'use strict';
const {spawn, execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const {Browser, serve, watchConsole} = require('./browser.js');

const [pageDir, playerBinary, soundCompare, outDir] = process.argv.slice(2);
if (!outDir) {
  console.error('usage: play_in_browser.js PAGE-DIR BROWSER-PLAYER SOUND-COMPARE OUT-DIR');
  process.exit(2);
}
const runDir = path.join(outDir, 'run');
fs.rmSync(outDir, {recursive: true, force: true});
fs.mkdirSync(runDir, {recursive: true});
const shotFile = path.join(outDir, 'canvas.rgba');
const kWidth = 640;
const kHeight = 480;
// The page at twice the game's size, then smaller (the player resizes it).
const kStartWidth = 1400;
const kStartHeight = 1000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function fail(why) {
  throw new Error(why);
}

async function until(what, seconds, test) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) fail(`no ${what} within ${seconds} s`);
    await sleep(20);
  }
}

async function main() {
  const {server, url} = await serve(pageDir);
  // Stopped from outside (a test's time limit): the server goes too.
  for (const signal of ['SIGTERM', 'SIGINT']) {
    process.on(signal, () => {
      server.kill();
      process.exit(1);
    });
  }
  const browser = await Browser.launch();
  const seen = watchConsole(browser);
  let status = 1;
  try {
    await browser.page('Emulation.setDeviceMetricsOverride',
      {width: kStartWidth, height: kStartHeight, deviceScaleFactor: 1, mobile: false});
    await browser.page('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 1});

    const pressPlay = async (id) => {
      const rect = await until(`"${id}" button`, 20, () => browser.evaluate(
        `(() => { const b = document.getElementById('${id}'); if (b.hidden) return null;
                  const r = b.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()`));
      await browser.click(rect[0], rect[1]);
      await until('start of the program', 20, () => browser.evaluate("typeof Module != 'undefined' && Module.durixPage && Module.durixPage.running"));
    };
    const handlers = makeHandlers(browser, seen, pressPlay);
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

    // The picture at twice the game's size in the first page.
    await handlers.resize(kStartWidth, kStartHeight);

    const player = spawn(playerBinary, [runDir, outDir], {stdio: ['ignore', 'inherit', 'inherit', 'pipe', 'pipe']});
    const answers = player.stdio[4];
    const requests = readline.createInterface({input: player.stdio[3]});
    const exited = new Promise((resolve) => player.on('exit', (code) => resolve(code)));
    for await (const line of requests) {
      const [verb, ...args] = line.split(' ');
      let answer;
      try {
        answer = handlers[verb] ? await handlers[verb](...args) : `error: unknown request ${verb}`;
      } catch (error) {
        answer = `error: ${error.message.replace(/\n/g, ' | ')}`;
      }
      answers.write(answer + '\n');
    }
    const code = await exited;
    if (code !== 0) fail(`browser_player ended with status ${code}`);
    if (seen.problems.length > 0) fail(`the browser's console:\n  ${seen.problems.join('\n  ')}`);
    console.log('web page: passed, with nothing on the browser\'s console but the final texts');
    status = 0;
  } catch (error) {
    console.error(`FAIL: ${error.message}`);
    if (seen.problems.length > 0) console.error(`  the browser's console:\n  ${seen.problems.join('\n  ')}`);
  } finally {
    await browser.close();
    server.kill();
  }
  process.exit(status);
}

function makeHandlers(browser, seen, pressPlay) {
  // The canvas's place on the page, in CSS pixels.
  const canvasRect = () => browser.evaluate(
    `(() => { const r = document.getElementById('screen').getBoundingClientRect();
              return {left: r.left, top: r.top, width: r.width, height: r.height}; })()`);

  return {
    'shot-file': async () => `ok ${shotFile}`,

    // The canvas as the game drew it, and the page's table file as it stands.
    shot: async () => {
      const result = await browser.evaluate(`(() => {
        // Through a canvas of its own, made for reading back.
        const copy = (window.durixReadBack ??= new OffscreenCanvas(${kWidth}, ${kHeight}))
          .getContext('2d', {willReadFrequently: true});
        copy.drawImage(document.getElementById('screen'), 0, 0);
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
      for (const key of keys) await browser.key(key === 'Space' ? ' ' : key);
      return 'ok';
    },

    // Game pixel (x, y): the left button as a tap of a finger, the others
    // and the wheel as the mouse's.
    click: async (x, y, button) => {
      const rect = await canvasRect();
      const pageX = rect.left + ((Number(x) + 0.5) * rect.width) / kWidth;
      const pageY = rect.top + ((Number(y) + 0.5) * rect.height) / kHeight;
      const mouse = {x: pageX, y: pageY, clickCount: 1};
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

    // A new page size; the picture must take the largest whole factor that
    // fits, centred.
    resize: async (width, height) => {
      width = Number(width);
      height = Number(height);
      await browser.page('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: 1, mobile: false});
      const factor = Math.max(1, Math.min(Math.floor(width / kWidth), Math.floor(height / kHeight)));
      const expected = {
        left: Math.floor((width - kWidth * factor) / 2), top: Math.floor((height - kHeight * factor) / 2),
        width: kWidth * factor, height: kHeight * factor,
      };
      const placed = await until('picture placed for the new size', 5, async () => {
        const rect = await canvasRect();
        return JSON.stringify(rect) === JSON.stringify(expected) ? rect : null;
      }).catch(async () => fail(`the picture is at ${JSON.stringify(await canvasRect())}, not ${JSON.stringify(expected)}`));
      console.log(`resize: ${width}x${height}, the picture at factor ${factor}: ${JSON.stringify(placed)}`);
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
