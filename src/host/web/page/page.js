// The page around the game: the canvas and its place, the buttons, the page's
// events into the game, the speaker's worklet, and the waits of the game.
// Loaded before the program (Emscripten's --pre-js); the C++ side of the web
// host calls Module.durixPage.
'use strict';

var Module = typeof Module != 'undefined' ? Module : {};

Module.durixPage = (() => {
  const kWidth = 640;
  const kHeight = 480;
  // How far the sound runs behind the game's time, as on the desktop
  // (ToneWave::kLatencyUs): room for the game to fall a little behind its
  // deadlines and for the messages to reach the audio thread.
  const kLatencyUs = 50000;
  // How far the two clocks may drift apart before the mapping is taken anew.
  const kDriftLimitUs = 5000;
  // The clocks are compared this often, each stretch keeping its largest
  // lead, over a window of this length.
  const kObserveMs = 20;
  const kLeadBucketUs = 100000;
  const kLeadWindowUs = 2000000;
  const kFirstLookMs = 100;
  const kUsualAmplitude = 4000;

  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', {alpha: false});
  const playButton = document.getElementById('play');
  const againButton = document.getElementById('again');
  const soundButton = document.getElementById('sound');
  const fullButton = document.getElementById('full');
  const downloadButton = document.getElementById('download');
  const loadButton = document.getElementById('load');
  const loadInput = document.getElementById('load-file');
  const finalText = document.getElementById('final');

  const page = {
    running: false,
    ended: false,
    firstFrameMs: 0,
    playPressedMs: 0,
    framesShown: 0,
    image: null,
    imagePtr: 0,
    wakeWaiter: null,
    audio: null,
    audioFailed: false,
    muted: false,
    captured: [],
  };

  // --- The picture ------------------------------------------------------
  page.showFrame = (ptr, x, y, width, height) => {
    if (page.image === null || page.imagePtr !== ptr) {
      const pixels = new Uint8ClampedArray(HEAPU8.buffer, ptr, kWidth * kHeight * 4);
      page.image = new ImageData(pixels, kWidth, kHeight);
      page.imagePtr = ptr;
    }
    context.putImageData(page.image, 0, 0, x, y, width, height);
    ++page.framesShown;
    if (page.firstFrameMs === 0) page.firstFrameMs = performance.now();
  };

  // A fresh program's screen, before it draws: painted once, so that the
  // canvas's first painting does not hold up the opening's tunes.
  page.showFirst = async (ptr) => {
    const firstMs = page.firstFrameMs;
    page.showFrame(ptr, 0, 0, kWidth, kHeight);
    page.firstFrameMs = firstMs;
    for (let i = 0; i < 2; ++i) {
      await new Promise((resolve) => {
        requestAnimationFrame(resolve);
        setTimeout(resolve, 100);  // a hidden page paints nothing
      });
    }
  };

  // The picture at the largest whole factor of device pixels that fits,
  // centred, black around: crisp on any display.
  page.fit = () => {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.floor(window.innerWidth * ratio);
    const height = Math.floor(window.innerHeight * ratio);
    const factor = Module._WebPlace(width, height);
    canvas.style.width = (kWidth * factor) / ratio + 'px';
    canvas.style.height = (kHeight * factor) / ratio + 'px';
    canvas.style.left = Module._WebPlacedLeft() / ratio + 'px';
    canvas.style.top = Module._WebPlacedTop() / ratio + 'px';
  };

  page.toggleFullscreen = () => {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  };

  // --- Waits --------------------------------------------------------------
  page.sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  // A turn for the browser that timers would make last 4 ms at least.
  const channel = new MessageChannel();
  const yielded = [];
  channel.port1.onmessage = () => yielded.shift()();
  page.yieldNow = () =>
    new Promise((resolve) => {
      yielded.push(resolve);
      channel.port2.postMessage(0);
    });

  page.waitForEvent = (ms) =>
    new Promise((resolve) => {
      const timer = setTimeout(() => {
        page.wakeWaiter = null;
        resolve();
      }, ms);
      page.wakeWaiter = () => {
        clearTimeout(timer);
        page.wakeWaiter = null;
        resolve();
      };
    });

  const wake = () => {
    if (page.wakeWaiter) page.wakeWaiter();
  };

  // --- Keys, clicks and taps ----------------------------------------------
  window.addEventListener('keydown', (event) => {
    if (!page.running) return;
    const modifiers =
      (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
      (event.metaKey ? 8 : 0);
    stringToUTF8(event.key, Module._WebKeyBuffer(), Module._WebKeyBufferSize());
    const taken = Module._WebKeyDown(modifiers);
    if (taken === 0) return;
    event.preventDefault();
    if (taken === 2 && !event.repeat) page.toggleFullscreen();
    wake();
  });

  canvas.addEventListener('pointerdown', (event) => {
    if (!page.running || event.button !== 0) return;
    event.preventDefault();
    const ratio = window.devicePixelRatio || 1;
    Module._WebPointerDown(Math.floor(event.clientX * ratio), Math.floor(event.clientY * ratio));
    wake();
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // --- The speaker ----------------------------------------------------------
  // Tone changes come stamped with the game's time (performance.now, in µs);
  // each is sent to the worklet as the sample it is due at, kLatencyUs later,
  // and rendered there at that very sample.
  const kWorkletUrl = 'speaker.js';

  // The speaker starts when the program first sounds, after the Play
  // button's press: browsers allow sound only after a gesture. Starting an
  // audio device can take the page half a second, so the screen is painted
  // first. Without Web Audio the game plays silent.
  let audioStarting = null;
  page.speakerReady = () => page.audio !== null || page.audioFailed;
  page.waitForSpeaker = async () => {
    if (audioStarting === null) {
      audioStarting = (async () => {
        await new Promise((resolve) => {
          requestAnimationFrame(resolve);
          setTimeout(resolve, 100);  // a hidden page paints nothing
        });
        await startAudio();
        if (page.audio === null) page.audioFailed = true;
      })();
    }
    await audioStarting;
  };

  async function startAudio() {
    if (typeof AudioWorkletNode == 'undefined') return;
    const audioContext = new AudioContext({latencyHint: 'interactive'});
    try {
      await audioContext.audioWorklet.addModule(kWorkletUrl);
    } catch (e) {
      audioContext.close();
      return;
    }
    const node = new AudioWorkletNode(audioContext, 'durix-speaker', {
      numberOfInputs: 0,
      numberOfOutputs: 1,
      outputChannelCount: [1],
    });
    node.connect(audioContext.destination);
    node.port.onmessage = (event) => page.captured.push(event.data);
    if (params.has('capture')) node.port.postMessage({capture: true});
    node.port.postMessage({amplitude: page.muted ? 0 : kUsualAmplitude});
    page.audio = {
      context: audioContext,
      node: node,
      rate: audioContext.sampleRate,
      leads: [],
      anchored: false,
      lead: 0,
      lastFrame: 0,
      sounding: false,
    };
    await audioContext.resume();
    // The clocks are compared now and then while the page lives, and often
    // before the first tone, which ties them.
    for (const end = performance.now() + kFirstLookMs; performance.now() < end; ) {
      observeLead(page.audio);
      await new Promise((resolve) => setTimeout(resolve, 4));
    }
    setInterval(() => observeLead(page.audio), kObserveMs);
  }

  // How far the audio thread's position runs ahead of the game's clock, in
  // samples. The position moves a device buffer at a time, so the lead seen
  // is a saw tooth; the top of its teeth over the last seconds is steady, and
  // follows the clocks as they drift apart.
  function observeLead(audio) {
    const us = performance.now() * 1000;
    const lead = audio.context.currentTime * audio.rate - (us * audio.rate) / 1e6;
    const seen = audio.leads;
    if (seen.length === 0 || us - seen[seen.length - 1].us >= kLeadBucketUs) {
      seen.push({us: us, lead: lead});
    } else if (lead > seen[seen.length - 1].lead) {
      seen[seen.length - 1].lead = lead;
    }
    while (us - seen[0].us > kLeadWindowUs) seen.shift();
    let top = -Infinity;
    for (const s of seen) top = Math.max(top, s.lead);
    return {top: top, frame: audio.context.currentTime * audio.rate};
  }

  page.setTone = (hz, atUs) => {
    const audio = page.audio;
    if (audio === null) return;
    // The two clocks are tied when the first tone comes, and tied again when
    // they have drifted apart, but only while silent with nothing pending,
    // so that no tone is shifted in its middle.
    const now = observeLead(audio);
    const idle = !audio.sounding && audio.lastFrame <= now.frame;
    const limit = (kDriftLimitUs * audio.rate) / 1e6;
    if (!audio.anchored || (idle && Math.abs(now.top - audio.lead) > limit)) {
      audio.lead = now.top;
      audio.anchored = true;
    }
    const frame = Math.floor(((atUs + kLatencyUs) * audio.rate) / 1e6 + audio.lead);
    audio.lastFrame = frame;
    audio.sounding = hz !== 0;
    audio.node.port.postMessage({frame: frame, hz: hz});
  };

  function setMuted(muted) {
    page.muted = muted;
    soundButton.textContent = muted ? 'Sound off' : 'Sound on';
    soundButton.setAttribute('aria-pressed', String(!muted));
    if (page.audio) page.audio.node.port.postMessage({amplitude: muted ? 0 : kUsualAmplitude});
  }

  // What the worklet rendered since the page loaded with ?capture, as
  // base64 of 16-bit little-endian samples (for tests).
  page.capturedSound = () => {
    let length = 0;
    for (const chunk of page.captured) length += chunk.length;
    const bytes = new Uint8Array(length * 2);
    const view = new DataView(bytes.buffer);
    let at = 0;
    for (const chunk of page.captured) {
      for (let i = 0; i < chunk.length; ++i, at += 2) view.setInt16(at, chunk[i], true);
    }
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary);
  };
  page.sampleRate = () => (page.audio ? page.audio.rate : 0);

  // --- Starting and ending ------------------------------------------------
  // The Play button shows from the start; pressed before the program is
  // loaded, it starts the program as soon as it is.
  let playPressed = null;
  let playEarly = false;

  function start() {
    page.ended = false;
    finalText.textContent = '';
    page.running = true;
    const resolve = playPressed;
    playPressed = null;
    resolve();
  }

  page.waitForPlay = () =>
    new Promise((resolve) => {
      playPressed = resolve;
      if (playEarly) {
        playEarly = false;
        start();
      } else if (page.firstFrameMs === 0) {
        playButton.hidden = false;
        playButton.focus();
      } else {
        againButton.hidden = false;
        againButton.focus();
      }
    });

  function play(button) {
    button.hidden = true;
    button.blur();
    page.playPressedMs = performance.now();
    if (playPressed === null) {
      playEarly = true;
      return;
    }
    start();
  }
  // Pressed before this script ran: the page's own attribute kept the time.
  if (playButton.dataset.pressed) {
    playButton.hidden = true;
    page.playPressedMs = Number(playButton.dataset.pressed);
    playEarly = true;
  } else {
    playButton.focus();
  }
  playButton.addEventListener('click', () => play(playButton));
  againButton.addEventListener('click', () => play(againButton));

  page.programEnded = (status, text) => {
    page.running = false;
    console.log(text);
    finalText.textContent = status === 0 ? text : 'The game stopped: its table could not be kept.';
    page.ended = true;
  };

  // --- The table: download and load ---------------------------------------
  // The table between visits: one key, written whole in one step. A browser
  // that refuses its storage (some private modes) keeps it for the visit.
  const kStorageKey = 'durix-results';
  page.readStored = (out, size) => {
    let text = null;
    try {
      text = localStorage.getItem(kStorageKey);
    } catch (e) {
      return 0;
    }
    if (text === null) return 0;
    stringToUTF8(text, out, size);
    return 1;
  };
  page.writeStored = (text) => {
    try {
      localStorage.setItem(kStorageKey, text);
    } catch (e) {
      // The table stays for this visit.
    }
  };

  // The table file's bytes as they stand, null when there is none yet.
  page.tableBytes = () => {
    const size = Module._WebReadTable();
    if (size < 0) return null;
    return HEAPU8.slice(Module._WebTableBuffer(), Module._WebTableBuffer() + size);
  };

  downloadButton.addEventListener('click', () => {
    downloadButton.blur();
    const bytes = page.tableBytes() || new Uint8Array(0);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = 'DURIX.RES';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });

  loadButton.addEventListener('click', () => {
    loadButton.blur();
    loadInput.click();
  });
  loadInput.addEventListener('change', async () => {
    const file = loadInput.files[0];
    loadInput.value = '';
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    const size = Math.min(bytes.length, Module._WebTableBufferSize());
    HEAPU8.set(bytes.subarray(0, size), Module._WebTableBuffer());
    Module._WebLoadTable(size);
  });

  window.addEventListener('storage', (event) => {
    if (event.key === kStorageKey && Module.calledRun) Module._WebStoredTableChanged();
  });

  soundButton.addEventListener('click', () => {
    soundButton.blur();
    setMuted(!page.muted);
  });
  fullButton.addEventListener('click', () => {
    fullButton.blur();
    page.toggleFullscreen();
  });

  Module.onRuntimeInitialized = () => {
    page.runtimeReadyMs = performance.now();
    page.fit();
    window.addEventListener('resize', page.fit);
    document.addEventListener('fullscreenchange', page.fit);
  };

  return page;
})();
