// The speaker: the game's tone changes to the audio worklet (speaker.js),
// on time, and the Sound, Volume and voice controls.
'use strict';

(() => {
  const page = Module.durixPage;
  const el = page.el;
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
  // The speaker's loudness as the desktop's --volume sets it: 0 to 100, the
  // default the game's usual level, 100 twice that.
  const kLoudestAmplitude = 8000;
  const kDefaultVolumePercent = 50;
  // How the speaker sounds, as the desktop's --speaker sets it: the old PC's
  // timer and cone (the default), or a clean square wave.
  const kVoicePc = 0;
  const kVoiceClean = 1;

  // A speaker silent this long rests (its worklet suspended) until the next
  // tone; one that was slow to wake no longer rests.
  const kRestMs = 2000;
  // After a rest the clocks are compared this long before the next tone is placed.
  const kAwakeLookMs = 20;

  const capturing = page.params.has('capture');
  page.audio = null;
  page.audioFailed = false;
  page.muted = false;
  page.volume = kDefaultVolumePercent;
  page.voice = kVoicePc;
  page.captured = [];
  // With ?capture: every tone change, [hz, the game's time in µs] (tests).
  page.toneLog = [];
  // With ?capture: what the speaker did and when (ms), for a test's failure.
  page.speakerLog = [];
  const note = (what) => {
    if (capturing) page.speakerLog.push(`${Math.round(performance.now())} ${what}`);
  };
  const amplitude = () => (page.muted ? 0 : Math.trunc((kLoudestAmplitude * page.volume) / 100));

  // --- The speaker ----------------------------------------------------------
  // Tone changes come stamped with the game's time (performance.now, in µs);
  // each is sent to the worklet as the sample it is due at, kLatencyUs later,
  // and rendered there at that very sample.
  const kWorkletUrl = 'speaker.js';

  // The speaker starts when the program first sounds, after the Play
  // button's press: browsers allow sound only after a gesture. Starting an
  // audio device can take the page half a second, so the screen is painted
  // first. Without Web Audio the game plays silent.
  //
  // A speaker that has not started within kStartLimitMs (a browser without
  // an audio device may never start one) leaves the game silent: it goes on,
  // the Sound control says so, and the player's next key, tap or click tries
  // again, the game not waiting for it then.
  const kStartLimitMs = 1000;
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
        await startWithin();
      })();
    }
    await audioStarting;
    await wakeSpeaker();
  };

  // The context made and not yet running, kept for the next try: a browser
  // allows a page only so many.
  let pendingContext = null;
  async function startWithin() {
    const started = await Promise.race([
      startAudio().then(() => page.audio !== null, () => false),
      new Promise((resolve) => setTimeout(() => resolve(false), kStartLimitMs)),
    ]);
    page.audioFailed = !started && page.audio === null;
    note(started ? 'started' : page.audioFailed ? 'not started in time' : 'started late');
    page.showSound();
  }

  // A gesture of the player's while the speaker is unavailable: one more try.
  let retrying = false;
  function retrySpeaker() {
    if (!page.audioFailed || retrying || !page.running) return;
    retrying = true;
    startWithin().finally(() => {
      retrying = false;
    });
  }
  page.retrySpeaker = retrySpeaker;

  // A silent speaker rests: its worklet no longer runs, nor the comparing of
  // the clocks. The audio clock stands still meanwhile, so on waking the
  // clocks are compared afresh before the next tone is placed; the program
  // waits for that (host: SetTone), and its timeline starts anew from there.
  page.restSpeaker = restSpeaker;
  function restSpeaker() {
    const audio = page.audio;
    if (audio === null || audio.resting) return;
    audio.resting = true;
    note('rests');
    clearInterval(audio.observer);
    audio.context.suspend().catch(() => {});
  }

  // The program has ended: the audio device is let go altogether; the next
  // program's first tone starts it anew, after the Play button's press.
  page.closeSpeaker = () => {
    page.audioFailed = false;
    if (pendingContext !== null) {
      pendingContext.context.close().catch(() => {});
      pendingContext = null;
    }
    const audio = page.audio;
    if (audio === null) return;
    clearInterval(audio.observer);
    page.audio = null;
    audioStarting = null;
    audio.context.close().catch(() => {});
  };

  let waking = null;
  // Woken by the player's keys and taps too, as a tone is likely to follow.
  // A browser may keep a speaker from sounding again until the player next
  // presses something: the program then plays on silent rather than wait
  // (the speaker counts as ready, its tones dropped), and the next key or
  // tap wakes it.
  const kWakeLimitMs = 500;
  page.wakeSpeaker = wakeSpeaker;
  function wakeSpeaker() {
    const audio = page.audio;
    if (audio === null || !audio.resting || document.hidden) return waking;
    if (waking === null) {
      waking = (async () => {
        const resuming = audio.context.resume().then(() => true, () => false);
        const resumed = await Promise.race([
          resuming,
          new Promise((resolve) => setTimeout(() => resolve(false), kWakeLimitMs)),
        ]);
        if (page.audio !== audio) {
          waking = null;  // closed meanwhile
          return;
        }
        if (!resumed || audio.context.state !== 'running') {
          note(`not woken (${resumed ? audio.context.state : 'no answer'})`);
          audio.refused = true;
          waking = null;
          // A device slow to start again (a busy machine) rather than a
          // browser that refuses: once it answers, the speaker wakes, and no
          // longer rests, or every rest would lose the next key's sound.
          if (!resumed) {
            resuming.then((ok) => {
              if (!ok || page.audio !== audio || !audio.resting || audio.context.state !== 'running') return;
              note('slow to wake: stays awake');
              audio.stayAwake = true;
              wakeSpeaker();
            });
          }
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
        note('woken');
        audio.observer = setInterval(() => watchSpeaker(audio), kObserveMs);
        if (document.hidden || !page.running) restSpeaker();
      })();
    }
    return waking;
  }

  function watchSpeaker(audio) {
    const now = observeLead(audio);
    const silent = !audio.sounding && audio.lastFrame <= now.frame;
    if (silent && !audio.stayAwake && performance.now() - audio.lastToneMs > kRestMs) restSpeaker();
  }

  // Makes the speaker and starts it: page.audio once it runs. Whatever here
  // may never settle; the caller waits for it kStartLimitMs at most.
  async function startAudio() {
    if (typeof AudioWorkletNode == 'undefined') return;
    let pending = pendingContext;
    if (pending === null) {
      const context = new AudioContext({latencyHint: 'interactive'});
      pending = pendingContext = {context, node: null};
      try {
        await context.audioWorklet.addModule(kWorkletUrl);
      } catch (e) {
        if (pendingContext === pending) pendingContext = null;
        context.close().catch(() => {});
        return;
      }
      const node = new AudioWorkletNode(context, 'durix-speaker', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [1],
      });
      node.connect(context.destination);
      node.port.onmessage = (event) => page.captured.push(event.data);
      if (capturing) node.port.postMessage({capture: true});
      pending.node = node;
    }
    if (pending.node === null) return;  // its worklet still loading
    const audioContext = pending.context;
    const node = pending.node;
    node.port.postMessage({amplitude: amplitude()});
    node.port.postMessage({voice: page.voice});
    await audioContext.resume();
    if (pendingContext !== pending || audioContext.state !== 'running') return;
    pendingContext = null;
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
      stayAwake: false,
      observer: 0,
    };
    // The clocks are compared now and then while the page lives, and often
    // before the first tone, which ties them.
    for (const end = performance.now() + kFirstLookMs; performance.now() < end; ) {
      observeLead(page.audio);
      await new Promise((resolve) => setTimeout(resolve, 4));
    }
    page.audio.observer = setInterval(() => watchSpeaker(page.audio), kObserveMs);
    // Started late, after a try that gave up waiting: the game sounds from now.
    if (page.audioFailed) {
      note('started late');
      page.audioFailed = false;
      page.showSound();
    }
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

  page.setTone = (hz, timerHz, atUs, gameUs) => {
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
    audio.node.port.postMessage({frame: frame, hz: hz, timerHz: timerHz});
  };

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

  // The Sound control says what the speaker does: on, off, or unavailable
  // (it did not start; the next key, tap or click tries again).
  page.showSound = () => {
    const unavailable = page.audioFailed && !page.muted;
    el.sound.textContent = page.muted ? 'Sound off' : unavailable ? 'Sound unavailable' : 'Sound on';
    el.sound.setAttribute('aria-pressed', String(!page.muted));
    el.sound.title = unavailable ? 'The speaker did not start: a key, a tap or this button tries again' : '';
    el.volume.value = String(page.volume);
    const pc = page.voice === kVoicePc;
    el.voice.textContent = pc ? 'Old PC' : 'Clean';
    el.voice.setAttribute('aria-pressed', String(pc));
    el.voice.title = pc ? "The old PC's speaker: its timer's pitches through its small cone" : 'A clean square wave';
    const audio = page.audio || (pendingContext !== null && pendingContext.node ? pendingContext : null);
    if (audio) {
      audio.node.port.postMessage({amplitude: amplitude()});
      audio.node.port.postMessage({voice: page.voice});
    }
  };

  el.sound.addEventListener('click', () => {
    if (page.audioFailed && !page.muted) {
      retrySpeaker();
    } else {
      page.muted = !page.muted;
      page.showSound();
      page.settings.keep();
    }
    page.focusAfter(el.sound);
  });
  el.volume.addEventListener('input', () => {
    page.volume = Math.max(0, Math.min(100, Math.round(Number(el.volume.value))));
    page.showSound();
    page.settings.keep();
  });
  el.volume.addEventListener('change', () => page.focusAfter(el.volume));
  el.voice.addEventListener('click', () => {
    page.voice = page.voice === kVoicePc ? kVoiceClean : kVoicePc;
    page.showSound();
    page.settings.keep();
    page.focusAfter(el.voice);
  });
})();
