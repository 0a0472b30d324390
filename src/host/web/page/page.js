// The page around the game: the canvas and its place, the buttons, the page's
// events into the game, the speaker's worklet, and the waits of the game.
// Loaded before the program (Emscripten's --pre-js); the C++ side of the web
// host calls Module.durixPage. Every call across, both ways, is listed in
// src/host/web/browser/page_bridge.h; the constants below that the program
// also has are held equal to its own by tests/web_page_constants_test.cpp.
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

  // A speaker silent this long rests (its worklet suspended) until the next tone.
  const kRestMs = 2000;
  // After a rest the clocks are compared this long before the next tone is placed.
  const kAwakeLookMs = 20;

  const params = new URLSearchParams(location.search);
  const capturing = params.has('capture');
  const canvas = document.getElementById('screen');
  // The game's pixels at their own size; the canvas shows them at its whole
  // factor (see durixFit in the page).
  const source = document.createElement('canvas');
  source.width = kWidth;
  source.height = kHeight;
  const sourceContext = source.getContext('2d', {alpha: false});
  const context = canvas.getContext('2d', {alpha: false});
  const playButton = document.getElementById('play');
  const againButton = document.getElementById('again');
  const giveUpButton = document.getElementById('give-up');
  const nameForm = document.getElementById('name-form');
  const nameField = document.getElementById('name');
  const yesButton = document.getElementById('yes');
  const noButton = document.getElementById('no');
  const note = document.getElementById('note');
  const soundButton = document.getElementById('sound');
  const fullButton = document.getElementById('full');
  const downloadButton = document.getElementById('download');
  const loadButton = document.getElementById('load');
  const loadInput = document.getElementById('load-file');
  const finalText = document.getElementById('final');
  const fasterButton = document.getElementById('faster');
  const stopButton = document.getElementById('stop');
  const watchAgainButton = document.getElementById('watch-again');
  const playOwnButton = document.getElementById('play-own');
  const recordLine = document.getElementById('record-line');
  const recordRow = document.getElementById('record-row');
  const shareButton = document.getElementById('share');
  const saveRecordButton = document.getElementById('save-record');
  const linkRow = document.getElementById('link-row');
  const linkField = document.getElementById('share-link');
  const openRecordButton = document.getElementById('open-record');
  const recordInput = document.getElementById('record-file');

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
    stale: false,
    controls: 0,
    nameMirror: '',
    tableRefused: false,
    // A record accepted to watch; a watch under way (or over, until the next run).
    recordOpen: false,
    watching: false,
    watchOver: false,
    offers: -1,
    pace: 0,
    // With ?capture: every tone change, [hz, the game's time in µs] (tests).
    toneLog: [],
  };

  // --- The picture ------------------------------------------------------
  // A rectangle of the game's pixels (in the program's memory at ptr, the
  // whole frame) onto the canvas. A hidden page puts nothing: it shows the
  // whole picture once when it is seen again.
  page.showFrame = (ptr, x, y, width, height) => {
    if (page.image === null || page.imagePtr !== ptr) {
      const pixels = new Uint8ClampedArray(HEAPU8.buffer, ptr, kWidth * kHeight * 4);
      page.image = new ImageData(pixels, kWidth, kHeight);
      page.imagePtr = ptr;
    }
    if (document.hidden) {
      page.stale = true;
      return;
    }
    sourceContext.putImageData(page.image, 0, 0, x, y, width, height);
    copyToCanvas(x, y, width, height);
    ++page.framesShown;
    if (page.firstFrameMs === 0) page.firstFrameMs = performance.now();
  };

  function copyToCanvas(x, y, width, height) {
    const factor = canvas.width / kWidth;
    if (factor === 1) {
      context.drawImage(source, x, y, width, height, x, y, width, height);
      return;
    }
    context.imageSmoothingEnabled = false;
    context.drawImage(source, x, y, width, height, x * factor, y * factor, width * factor,
                      height * factor);
  }

  // The canvas took a new size (its pixels are lost then): the picture again.
  window.durixRepaint = () => {
    if (page.image !== null && !document.hidden) copyToCanvas(0, 0, kWidth, kHeight);
  };

  function showAgain() {
    if (!page.stale || page.image === null) return;
    page.stale = false;
    sourceContext.putImageData(page.image, 0, 0);
    copyToCanvas(0, 0, kWidth, kHeight);
    ++page.framesShown;
  }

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

  page.toggleFullscreen = () => {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  };

  // --- Waits --------------------------------------------------------------
  // While the page is hidden the program waits at its next turn for the
  // browser until it is seen again: it draws nothing nobody sees and spends
  // nothing. Its delays then resume from where they stopped (the game's
  // timeline starts anew after so long a wait), the sound after them.
  const seenAgain = [];
  const untilSeen = () =>
    document.hidden ? new Promise((resolve) => seenAgain.push(resolve)) : null;
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      restSpeaker();
      return;
    }
    showAgain();
    for (const resolve of seenAgain.splice(0)) resolve();
  });

  page.sleep = async (ms) => {
    await new Promise((resolve) => setTimeout(resolve, ms));
    await untilSeen();
  };

  // A turn for the browser that timers would make last 4 ms at least.
  const channel = new MessageChannel();
  const yielded = [];
  channel.port1.onmessage = () => yielded.shift()();
  page.yieldNow = async () => {
    await new Promise((resolve) => {
      yielded.push(resolve);
      channel.port2.postMessage(0);
    });
    await untilSeen();
  };

  page.waitForEvent = async (ms) => {
    await waitForEventOrTime(ms);
    await untilSeen();
  };

  const waitForEventOrTime = (ms) =>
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
  // A key by its KeyboardEvent.key into the game's queue: 0 when the game
  // does not take it, 1 when it does, 2 for the full screen switch.
  function pushKey(key, modifiers) {
    stringToUTF8(key, Module._WebKeyBuffer(), Module._WebKeyBufferSize());
    return Module._WebKeyDown(modifiers);
  }

  // Keys the name field gets only as text, from an on-screen keyboard or
  // while a word is composed: the field's input event brings them.
  const textOnly = (event) =>
    event.isComposing || event.keyCode === 229 || event.key === 'Unidentified' ||
    event.key === 'Process';

  window.addEventListener('keydown', (event) => {
    if (!page.running) return;
    if (page.watching) {
      // A recorded game takes none of the player's keys: Space goes faster,
      // Esc stops the watch.
      if (event.target !== document.body && event.target !== document.documentElement) return;
      if (event.key === ' ' || event.key === 'Escape') {
        event.preventDefault();
        if (!event.repeat) (event.key === ' ' ? watchFaster : watchStop)();
      }
      return;
    }
    const inField = event.target === nameField;
    if (inField && textOnly(event)) return;
    const modifiers =
      (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
      (event.metaKey ? 8 : 0);
    const taken = pushKey(event.key, modifiers);
    if (taken === 0) return;
    event.preventDefault();
    if (taken === 2 && !event.repeat) page.toggleFullscreen();
    wakeSpeaker();
    // The field shows what the game got, typed on a keyboard or not.
    if (inField) {
      if (event.key === 'Backspace') {
        nameField.value = Array.from(nameField.value).slice(0, -1).join('');
      } else if (Array.from(event.key).length === 1) {
        nameField.value += event.key;
      }
      page.nameMirror = nameField.value;
    }
    wake();
  });

  // Text from the field, as an on-screen keyboard gives it: what changed
  // since the game last heard goes as Backspaces and typed characters, the
  // same keys a keyboard sends. A character the game does not take leaves
  // the field.
  function takeFieldText() {
    if (!page.running || page.controls !== kControlName) return;
    const was = Array.from(page.nameMirror);
    const now = Array.from(nameField.value);
    let same = 0;
    while (same < was.length && same < now.length && was[same] === now[same]) ++same;
    for (let i = same; i < was.length; ++i) pushKey('Backspace', 0);
    const kept = was.slice(0, same);
    for (let i = same; i < now.length; ++i) {
      if (pushKey(now[i], 0) === 1) kept.push(now[i]);
    }
    page.nameMirror = kept.join('');
    if (nameField.value !== page.nameMirror) nameField.value = page.nameMirror;
    wake();
  }
  nameField.addEventListener('input', (event) => {
    if (!event.isComposing) takeFieldText();
  });
  nameField.addEventListener('compositionend', takeFieldText);
  nameForm.addEventListener('submit', (event) => {
    event.preventDefault();
    if (!page.running) return;
    takeFieldText();
    pushKey('Enter', 0);
    wake();
  });

  // The controls send the keys a keyboard player presses.
  const sendKey = (key) => (event) => {
    // Keys go on to the game, never to a control left focused.
    event.currentTarget.blur();
    if (!page.running) return;
    pushKey(key, 0);
    wakeSpeaker();
    wake();
  };
  giveUpButton.addEventListener('click', sendKey('Escape'));
  yesButton.addEventListener('click', sendKey('y'));
  noButton.addEventListener('click', sendKey('n'));

  // What the game waits for, from the host (host/web/page_controls.h): the
  // controls for it show, the others hide.
  const kControlGiveUp = 1;
  const kControlName = 2;
  const kControlAnswer = 3;
  page.showControls = (controls) => {
    const focused = document.activeElement;
    page.controls = controls;
    giveUpButton.hidden = controls !== kControlGiveUp;
    yesButton.hidden = noButton.hidden = controls !== kControlAnswer;
    if (controls === kControlName) {
      nameField.value = '';
      page.nameMirror = '';
      nameForm.hidden = false;
      nameField.focus();
    } else {
      nameForm.hidden = true;
      // Keys go to the page again, never to a hidden field.
      if (focused && focused !== document.body && focused.closest('#game-row')) focused.blur();
    }
  };

  // A click or a tap on the picture, at the game's pixel under it.
  canvas.addEventListener('pointerdown', (event) => {
    if (!page.running || page.watching || event.button !== 0) return;
    event.preventDefault();
    const rect = canvas.getBoundingClientRect();
    const x = Math.floor(((event.clientX - rect.left) * kWidth) / rect.width);
    const y = Math.floor(((event.clientY - rect.top) * kHeight) / rect.height);
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
    Module._WebPointerDown(x, y, event.pointerType === 'touch' ? 1 : 0);
    wakeSpeaker();
    wake();
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  // A tap on the picture while the name is asked keeps the field's keyboard.
  canvas.addEventListener('click', () => {
    if (page.controls === kControlName) nameField.focus();
  });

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
  page.speakerReady = () =>
    page.audioFailed || (page.audio !== null && (!page.audio.resting || page.audio.refused));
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
    await wakeSpeaker();
  };

  // A silent speaker rests: its worklet no longer runs, nor the comparing of
  // the clocks. The audio clock stands still meanwhile, so on waking the
  // clocks are compared afresh before the next tone is placed; the program
  // waits for that (host: SetTone), and its timeline starts anew from there.
  function restSpeaker() {
    const audio = page.audio;
    if (audio === null || audio.resting) return;
    audio.resting = true;
    clearInterval(audio.observer);
    audio.context.suspend().catch(() => {});
  }

  // The program has ended: the audio device is let go altogether; the next
  // program's first tone starts it anew, after the Play button's press.
  function closeSpeaker() {
    const audio = page.audio;
    if (audio === null) return;
    clearInterval(audio.observer);
    page.audio = null;
    audioStarting = null;
    audio.context.close().catch(() => {});
  }

  let waking = null;
  // Woken by the player's keys and taps too, as a tone is likely to follow.
  // A browser may keep a speaker from sounding again until the player next
  // presses something: the program then plays on silent rather than wait
  // (the speaker counts as ready, its tones dropped), and the next key or
  // tap wakes it.
  const kWakeLimitMs = 500;
  function wakeSpeaker() {
    const audio = page.audio;
    if (audio === null || !audio.resting || document.hidden) return waking;
    if (waking === null) {
      waking = (async () => {
        const resumed = await Promise.race([
          audio.context.resume().then(() => true, () => false),
          new Promise((resolve) => setTimeout(() => resolve(false), kWakeLimitMs)),
        ]);
        if (page.audio !== audio) {
          waking = null;  // closed meanwhile
          return;
        }
        if (!resumed || audio.context.state !== 'running') {
          audio.refused = true;
          waking = null;
          return;
        }
        audio.leads = [];
        audio.anchored = false;
        for (const end = performance.now() + kAwakeLookMs; performance.now() < end; ) {
          observeLead(audio);
          await new Promise((resolve) => setTimeout(resolve, 4));
        }
        waking = null;
        if (page.audio !== audio) return;
        audio.lastToneMs = performance.now();
        audio.resting = false;
        audio.refused = false;
        audio.observer = setInterval(() => watchSpeaker(audio), kObserveMs);
        if (document.hidden || !page.running) restSpeaker();
      })();
    }
    return waking;
  }

  function watchSpeaker(audio) {
    const now = observeLead(audio);
    const silent = !audio.sounding && audio.lastFrame <= now.frame;
    if (silent && performance.now() - audio.lastToneMs > kRestMs) restSpeaker();
  }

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
      lastToneMs: performance.now(),
      resting: false,
      refused: false,
      observer: 0,
    };
    await audioContext.resume();
    // The clocks are compared now and then while the page lives, and often
    // before the first tone, which ties them.
    for (const end = performance.now() + kFirstLookMs; performance.now() < end; ) {
      observeLead(page.audio);
      await new Promise((resolve) => setTimeout(resolve, 4));
    }
    page.audio.observer = setInterval(() => watchSpeaker(page.audio), kObserveMs);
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

  page.setTone = (hz, atUs, gameUs) => {
    if (capturing) page.toneLog.push([hz, gameUs]);
    const audio = page.audio;
    // No speaker, or one at rest that could not be woken: silent.
    if (audio === null || audio.resting) return;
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
    audio.lastToneMs = performance.now();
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

  // What the next run is: the record opened, unless the player chose a game
  // of their own.
  let choice = 'play';

  function start() {
    page.ended = false;
    finalText.textContent = '';
    page.running = true;
    page.watching = page.recordOpen && choice !== 'play';
    page.watchOver = false;
    if (!page.watching) showRecordLine('');
    const resolve = playPressed;
    playPressed = null;
    playOwnButton.hidden = true;
    resolve(page.watching ? 1 : 0);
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
        playOwnButton.hidden = !page.recordOpen;
      } else {
        againButton.hidden = false;
        againButton.focus();
        playOwnButton.hidden = !page.recordOpen;
      }
      window.durixFit();
    });

  function play(button) {
    button.hidden = true;
    button.blur();
    page.playPressedMs = performance.now();
    choice = page.recordOpen ? 'watch' : 'play';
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

  // --- Records: keeping, sharing, watching ---------------------------------
  // Every run the player plays is kept in the program's memory; once a game
  // is over the page offers it as a link (the record in the fragment, which
  // no browser sends to a server) and as the desktop's record file. A record
  // opened from a link or a file plays back in the picture, on the game's own
  // clock, touching none of the browser's storage.
  const kOfferShare = 1;
  const kOfferOpenRecord = 2;
  const kOfferTable = 4;
  const kOfferFaster = 8;
  const kOfferStop = 16;
  const kOfferWatchAgain = 32;
  const kOfferPlayOwn = 64;
  const kLinkStart = '#r=';
  const kRecordFileName = 'durix-game.txt';

  function showRecordLine(text) {
    if (recordLine.textContent === text && recordLine.hidden === (text === '')) return;
    recordLine.textContent = text;
    recordLine.hidden = text === '';
    window.durixFit();
  }

  function paceText(pace) {
    return pace <= 1 ? 'at its own pace' : `at ${pace} times its pace`;
  }

  page.showOffers = (offers, pace) => {
    page.offers = offers;
    page.pace = pace;
    const has = (bit) => (offers & bit) !== 0;
    const shareShown = has(kOfferShare);
    recordRow.hidden = !shareShown;
    if (!shareShown) linkRow.hidden = true;
    fasterButton.hidden = !has(kOfferFaster);
    stopButton.hidden = !has(kOfferStop);
    watchAgainButton.hidden = !has(kOfferWatchAgain);
    playOwnButton.hidden = !has(kOfferPlayOwn) && !(page.recordOpen && !page.running);
    openRecordButton.hidden = !has(kOfferOpenRecord);
    // The table's buttons touch the browser's storage: not around a watch.
    const table = has(kOfferTable) && !page.watching && !page.recordOpen;
    downloadButton.hidden = loadButton.hidden = !table;
    if (has(kOfferFaster)) {
      showRecordLine(`Watching a recorded game, ${paceText(pace)}. ` +
                     'Your keys and taps do not play in it.');
    }
    window.durixFit();
  };

  function watchFaster() {
    if (!page.watching || page.watchOver) return;
    Module._WebWatchFaster();
    wake();
  }
  function watchStop() {
    if (!page.watching || page.watchOver) return;
    Module._WebWatchStop();
    wake();
  }
  fasterButton.addEventListener('click', () => watchFaster());
  stopButton.addEventListener('click', () => {
    stopButton.blur();
    watchStop();
  });

  // The watch is over: the program waits here for good, and the next run
  // starts afresh from the page (restartAfterWatch).
  page.watchEnded = () => {
    page.running = false;
    page.watchOver = true;
    closeSpeaker();
    showRecordLine('The recorded game is over.');
    watchAgainButton.textContent = 'Watch again';
    watchAgainButton.focus();
    return new Promise(() => {});
  };

  // The watched run's stack is left where it waits (its saved state freed);
  // a new run of the program begins, which takes the player's choice at once.
  function restartAfterWatch(chosen) {
    if (!page.watchOver) return;
    page.watchOver = false;
    page.watching = false;
    choice = chosen;
    playEarly = true;
    page.playPressedMs = performance.now();
    if (Asyncify.currData) {
      _free(Asyncify.currData);
      Asyncify.currData = null;
    }
    Module._WebRunAgain();
  }

  watchAgainButton.addEventListener('click', () => {
    watchAgainButton.blur();
    restartAfterWatch('watch');
  });

  // A game of the player's own: the record is put away, and the link's
  // fragment with it, so that a reload plays too.
  playOwnButton.addEventListener('click', () => {
    playOwnButton.blur();
    page.recordOpen = false;
    if (location.hash) history.replaceState(null, '', location.pathname + location.search);
    playButton.textContent = 'Play';
    againButton.textContent = 'Play again';
    showRecordLine('');
    if (page.watchOver) {
      restartAfterWatch('play');
      return;
    }
    choice = 'play';
    playButton.hidden = againButton.hidden = true;
    page.playPressedMs = performance.now();
    if (playPressed === null) {
      playEarly = true;
      return;
    }
    start();
  });

  // A record's bytes into the program, checked there whole: a link's
  // fragment (link) or a file's text. The reason when it is refused.
  // The record opened before is let go first, whether this one is taken or not.
  function openRecord(bytes, link) {
    const buffer = Module._WebRecordBuffer(link ? 1 : 0, bytes.length);
    if (buffer === 0) return UTF8ToString(Module._WebRecordError());
    HEAPU8.set(bytes, buffer);
    if (Module._WebOpenRecord(link ? 1 : 0) === 1) return '';
    return UTF8ToString(Module._WebRecordError());
  }

  // Nothing to watch (a record refused lets the one before go too): Play
  // plays again.
  function recordClosed() {
    page.recordOpen = false;
    choice = 'play';
    playButton.textContent = 'Play';
    againButton.textContent = 'Play again';
    watchAgainButton.textContent = 'Watch again';
    if (page.offers >= 0) page.showOffers(page.offers, page.pace);
  }

  function recordOpened() {
    page.recordOpen = true;
    playButton.textContent = 'Watch the game';
    againButton.textContent = 'Watch the game';
    watchAgainButton.textContent = 'Watch the game';
    if (page.offers >= 0) page.showOffers(page.offers, page.pace);
  }

  // A link's record, before the program first waits for Play.
  function openFromLink() {
    if (!location.hash.startsWith(kLinkStart)) return;
    const text = location.hash.slice(kLinkStart.length);
    // Never copied when longer than any record: a link of junk costs nothing.
    const why = text.length > Module._WebRecordMaxLength(1)
      ? 'it is longer than any record'
      : openRecord(new TextEncoder().encode(text), true);
    if (why === '') {
      recordOpened();
      showRecordLine('This link holds a recorded game of Durix: "Watch the game" plays it back.');
      return;
    }
    recordClosed();
    showRecordLine(`This link holds no game this page can show (${why}). "Play" starts a game of your own.`);
  }
  if (location.hash.startsWith(kLinkStart)) playButton.textContent = 'Watch the game';
  // A link pasted over the page's own address changes only its fragment: the
  // page starts anew with it, as when the link is opened.
  window.addEventListener('hashchange', () => {
    if (location.hash.startsWith(kLinkStart)) location.reload();
  });

  openRecordButton.addEventListener('click', () => {
    openRecordButton.blur();
    recordInput.click();
  });
  recordInput.addEventListener('change', async () => {
    const file = recordInput.files[0];
    recordInput.value = '';
    if (!file || page.running) return;
    // A file longer than any record is not read at all.
    const why = file.size > Module._WebRecordMaxLength(0)
      ? 'it is longer than any record'
      : openRecord(new Uint8Array(await file.arrayBuffer()), false);
    if (why !== '') {
      // Refused, the record open before is put away as well.
      const wasOpen = page.recordOpen;
      recordClosed();
      if (wasOpen && location.hash) history.replaceState(null, '', location.pathname + location.search);
      showRecordLine(`"${file.name}" is no record this page plays: ${why}.`);
      return;
    }
    recordOpened();
    showRecordLine(`"${file.name}" is open: "Watch the game" plays it back.`);
    if (page.watchOver) {
      watchAgainButton.focus();
    } else if (!playButton.hidden) {
      playButton.focus();
    } else {
      againButton.focus();
    }
  });

  // The run's record cannot be kept whole: the player is told why.
  function notKept() {
    linkRow.hidden = true;
    showRecordLine(`This game cannot be shared or downloaded: ${UTF8ToString(Module._WebRecordError())}.`);
  }

  shareButton.addEventListener('click', async () => {
    shareButton.blur();
    const fragment = UTF8ToString(Module._WebKeptRecordLink());
    if (fragment === '') {
      notKept();
      return;
    }
    const link = location.origin + location.pathname + kLinkStart + fragment;
    linkField.value = link;
    linkRow.hidden = false;
    window.durixFit();
    const said = ' It holds this game, after the games before it in this visit\'s run with the names ' +
                 'typed in them left out; nothing of it is sent anywhere but where you share it.';
    if (navigator.share) {
      try {
        await navigator.share({title: 'A game of Durix', url: link});
        showRecordLine('The link to this game was shared.' + said);
        return;
      } catch (error) {
        if (error.name === 'AbortError') {
          showRecordLine('Not shared. The link to this game is below to copy.' + said);
          return;
        }
      }
    }
    try {
      await navigator.clipboard.writeText(link);
      showRecordLine('The link to this game is copied: paste it to share it.' + said);
    } catch (error) {
      showRecordLine('The link to this game is below: copy it to share it.' + said);
    }
    linkField.select();
  });

  saveRecordButton.addEventListener('click', () => {
    saveRecordButton.blur();
    const text = UTF8ToString(Module._WebKeptRecordText());
    if (text === '') {
      notKept();
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
    link.download = kRecordFileName;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
    showRecordLine(`The record is downloaded as ${kRecordFileName}: "Open a record" plays it here, ` +
                   '"durix --replay" on the desktop.');
  });

  page.programEnded = (status, text) => {
    page.running = false;
    closeSpeaker();
    console.log(text);
    finalText.textContent = status === 0 ? text : 'The game stopped: its table could not be kept.';
    page.ended = true;
  };

  // --- The table: download and load ---------------------------------------
  // The table between visits: one key, written whole in one step. A browser
  // that refuses its storage (some private modes) keeps it for the visit.
  // A browser that would not keep it (storage full or blocked, some private
  // modes) keeps it for the visit, and the player is told, with the download
  // at hand.
  const kStorageKey = 'durix-results';
  const kRefused =
      'This browser did not keep the results table: it lasts for this visit. ' +
      'Use "Download DURIX.RES" to keep it.';
  const kDamaged = 'The results table kept in this browser was damaged: it starts anew.';
  page.readStored = (out, size) => {
    // A record being watched, or open to watch, reads no storage at all.
    if (page.watching || page.recordOpen) return 0;
    let text = null;
    try {
      text = localStorage.getItem(kStorageKey);
    } catch (e) {
      return 0;
    }
    if (text === null) return 0;
    // Longer than the page ever writes: no table of the page's.
    if (text.length >= size) return 2;
    stringToUTF8(text, out, size);
    return 1;
  };
  let persistAsked = false;
  page.writeStored = (text) => {
    if (page.watching) return 1;
    try {
      localStorage.setItem(kStorageKey, text);
    } catch (e) {
      page.tableRefused = true;
      showNote(kRefused);
      return 0;
    }
    if (page.tableRefused) {
      page.tableRefused = false;
      showNote('');
    }
    // Kept, and not to be cleared quietly when the browser needs room.
    if (!persistAsked && navigator.storage && navigator.storage.persist) {
      persistAsked = true;
      navigator.storage.persist().catch(() => {});
    }
    return 1;
  };
  page.storedTableDamaged = () => showNote(kDamaged);

  function showNote(text) {
    note.textContent = text;
    note.hidden = text === '';
    window.durixFit();
  }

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
    // Not read at all when longer than a table.
    const maxBytes = Module._WebTableMaxBytes();
    const bytes = file.size > maxBytes ? null : new Uint8Array(await file.arrayBuffer());
    if (bytes !== null) HEAPU8.set(bytes, Module._WebTableBuffer());
    if (bytes === null || Module._WebLoadTable(bytes.length) !== 1) {
      const record = Module._WebTableRecordBytes();
      showNote(`"${file.name}" cannot be a table of results (${file.size} bytes; a table is up to ` +
               `${maxBytes / record} records of ${record} bytes): the table stays as it was.`);
      return;
    }
    if (!page.tableRefused) showNote('');
  });

  window.addEventListener('storage', (event) => {
    if (event.key !== kStorageKey || !Module.calledRun || page.watching || page.recordOpen) return;
    Module._WebStoredTableChanged();
  });

  soundButton.addEventListener('click', () => {
    soundButton.blur();
    setMuted(!page.muted);
  });
  fullButton.addEventListener('click', () => {
    fullButton.blur();
    page.toggleFullscreen();
  });

  // The program stopped for good (it should never): the player is told, not
  // left with a page that looks alive.
  Module.onAbort = () => {
    page.running = false;
    for (const button of [playButton, againButton, watchAgainButton, playOwnButton]) button.hidden = true;
    showNote('The game stopped on a fault of the page: reload the page to play again.');
  };

  Module.onRuntimeInitialized = () => {
    page.runtimeReadyMs = performance.now();
    openFromLink();
  };

  // Kept for playing offline: the service worker holds the page's files.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    });
  }

  return page;
})();
