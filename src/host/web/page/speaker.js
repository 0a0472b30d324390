// The speaker on the audio thread, as the desktop renders it
// (src/host/sdl/tone_wave.cpp): the old PC's timer through its cone, or a
// clean square wave; band-limited edges, each tone change applied at its own
// sample. The page sends {frame, hz, timerHz} in the order the game made them
// (hz as the game asked it, timerHz as the old PC's timer sounds it);
// {amplitude} sets the height of the wave (0: mute); {voice} how the speaker
// sounds (kVoicePc or kVoiceClean); {capture: true} makes the worklet send
// back every sample it renders (for tests).
'use strict';

// The band-limited step's correction near an edge of the square wave, so high
// tones do not fold back into lower, wrong ones.
function polyBlep(t, dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// The cone of the old PC's speaker, as host/speaker_cone.cpp designs it (a
// test holds the two equal): third-order Butterworth high-pass and low-pass,
// a second-order high-pass against a standing offset. The high-passes are
// carried over by the bilinear transform with their corners prewarped for the
// device's rate; the low-pass has its poles mapped by z = e^(sT) and a
// numerator that keeps the analogue magnitude at DC and at the corner
// (Vicanek's matched filters), so it does not fall off too steeply towards
// half the rate.
const kConeHighPassHz = 120;
const kConeLowPassHz = 4300;
const kConeDcBlockHz = 20;
// The disc tunes as loud through the cone as in the clean voice (their
// A-weighted levels agree at 48 kHz), as host/speaker_cone.h says.
const kConeGain = 2.28;
const kVoicePc = 0;
const kVoiceClean = 1;

// A high-pass by the bilinear transform (q 0: first order).
function coneHighPass(hz, q, rate) {
  const k = Math.tan((Math.PI * hz) / rate);
  if (q === 0) {
    const norm = 1 / (1 + k);
    return [norm, -norm, 0, (k - 1) * norm, 0];
  }
  const norm = 1 / (1 + k / q + k * k);
  return [norm, -2 * norm, norm, 2 * (k * k - 1) * norm, (1 - k / q + k * k) * norm];
}

// The numerator b0 + b1 z^-1 for the poles 1 + a1 z^-1 + a2 z^-2 that gives
// the magnitude 1 at DC and cornerPower (squared) at the corner w0.
function matchedLowPass(a1, a2, w0, cornerPower) {
  const s = Math.sin(w0 / 2);
  const p1 = s * s;
  const p0 = 1 - p1;
  const a0Sum = 1 + a1 + a2;
  const a1Sum = 1 - a1 + a2;
  const denominator = a0Sum * a0Sum * p0 + a1Sum * a1Sum * p1 - 16 * a2 * p0 * p1;
  const b1Power = (cornerPower * denominator - a0Sum * a0Sum * p0) / p1;
  const b0 = (a0Sum + Math.sqrt(b1Power)) / 2;
  return [b0, a0Sum - b0, 0, a1, a2];
}

// A low-pass with matched poles (q 0: first order).
function coneLowPass(hz, q, rate) {
  const w0 = (2 * Math.PI * hz) / rate;
  if (q === 0) return matchedLowPass(-Math.exp(-w0), 0, w0, 0.5);
  const zeta = 1 / (2 * q);
  const radius = Math.exp(-zeta * w0);
  return matchedLowPass(-2 * radius * Math.cos(Math.sqrt(1 - zeta * zeta) * w0), radius * radius, w0, q * q);
}

// The sections [b0, b1, b2, a1, a2] for rate, in the desktop's order.
function designCone(rate) {
  return [
    coneHighPass(kConeHighPassHz, 0, rate),
    coneHighPass(kConeHighPassHz, 1.0, rate),
    coneLowPass(kConeLowPassHz, 0, rate),
    coneLowPass(kConeLowPassHz, 1.0, rate),
    coneHighPass(kConeDcBlockHz, 0.70710678118654752440, rate),
  ];
}

const kCaptureChunk = 4800;

class DurixSpeaker extends AudioWorkletProcessor {
  constructor() {
    super();
    this.changes = [];
    this.next = 0;
    this.phase = 0;
    this.increment = 0;
    this.amplitude = 0;  // silent until the page says how loud (it does at once)
    this.voice = kVoicePc;
    this.hz = 0;
    this.timerHz = 0;
    this.cone = designCone(sampleRate);
    this.z1 = new Float64Array(this.cone.length);
    this.z2 = new Float64Array(this.cone.length);
    this.capture = null;
    this.captured = 0;
    this.port.onmessage = (event) => {
      const message = event.data;
      if (message.hz !== undefined) {
        this.changes.push(message);
      } else if (message.amplitude !== undefined) {
        this.amplitude = message.amplitude;
      } else if (message.voice !== undefined && message.voice !== this.voice) {
        // A tone under way goes on in the new voice.
        this.voice = message.voice;
        this.restCone();
        this.increment = 0;
        this.apply(this.hz, this.timerHz);
      } else if (message.capture) {
        this.capture = new Int16Array(kCaptureChunk);
        this.captured = 0;
      }
    };
  }

  apply(hz, timerHz) {
    this.hz = hz;
    this.timerHz = timerHz;
    if (this.voice === kVoicePc) {
      this.applyTimer(timerHz);
      return;
    }
    const step = hz / sampleRate;
    // Above half the sample rate a tone cannot be rendered; the PC's speaker
    // was inaudible up there anyway.
    if (hz === 0 || step >= 0.5) {
      this.increment = 0;
      return;
    }
    if (this.increment === 0) this.phase = 0.25;  // start on a flat part of the wave
    this.increment = step;
  }

  // The timer sounds its own pitch, even above half the sample rate: the cone
  // then moves to the middle of its two positions and stays there while it
  // sounds, and the switching on and off is heard as clicks.
  applyTimer(timerHz) {
    const step = timerHz / sampleRate;
    if (step === 0) {
      this.increment = 0;
      return;
    }
    if (this.increment === 0) this.phase = 0;  // switched on: the timer's output goes high
    this.increment = step;
  }

  restCone() {
    this.z1.fill(0);
    this.z2.fill(0);
  }

  coneStill() {
    for (let i = 0; i < this.z1.length; ++i) {
      if (Math.abs(this.z1[i]) > 1e-12 || Math.abs(this.z2[i]) > 1e-12) return false;
    }
    return true;
  }

  // The speaker's position: 0 when off, the timer's output (0 or 1) when on,
  // its edges band-limited; through the cone.
  nextConeSample() {
    let place = 0;
    if (this.increment >= 0.5) {
      place = 0.5;
    } else if (this.increment > 0) {
      const high = this.phase < 0.5;
      const falling = high ? this.phase + 0.5 : this.phase - 0.5;
      const wave = (high ? 1.0 : -1.0) + polyBlep(this.phase, this.increment) - polyBlep(falling, this.increment);
      place = (wave + 1) / 2;
    } else if (this.coneStill()) {
      this.restCone();
      return 0;
    }
    this.phase += this.increment;
    this.phase -= Math.floor(this.phase);
    let x = place;
    for (let i = 0; i < this.cone.length; ++i) {
      const s = this.cone[i];
      const y = s[0] * x + this.z1[i];
      this.z1[i] = s[1] * x - s[3] * y + this.z2[i];
      this.z2[i] = s[2] * x - s[4] * y;
      x = y;
    }
    const value = x * kConeGain * this.amplitude;
    return Math.trunc(Math.max(-32767, Math.min(32767, value)));
  }

  // The next sample as the desktop's 16-bit one.
  nextSample() {
    if (this.voice === kVoicePc) return this.nextConeSample();
    if (this.increment === 0) return 0;
    const high = this.phase < 0.5;
    let value = high ? 1.0 : -1.0;
    const falling = high ? this.phase + 0.5 : this.phase - 0.5;
    value += polyBlep(this.phase, this.increment) - polyBlep(falling, this.increment);
    this.phase += this.increment;
    if (this.phase >= 1.0) this.phase -= 1.0;
    return Math.trunc(value * this.amplitude);
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    for (let i = 0; i < out.length; ++i) {
      // Due now, or late (the game fell behind more than the latency): at once.
      while (this.next < this.changes.length && this.changes[this.next].frame <= currentFrame + i) {
        const change = this.changes[this.next++];
        this.apply(change.hz, change.timerHz);
      }
      const sample = this.nextSample();
      out[i] = sample / 32768;
      if (this.capture !== null) {
        this.capture[this.captured++] = sample;
        if (this.captured === kCaptureChunk) {
          this.port.postMessage(this.capture, [this.capture.buffer]);
          this.capture = new Int16Array(kCaptureChunk);
          this.captured = 0;
        }
      }
    }
    if (this.next > 256) {
      this.changes.splice(0, this.next);
      this.next = 0;
    }
    return true;
  }
}

registerProcessor('durix-speaker', DurixSpeaker);
