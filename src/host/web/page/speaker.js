// The speaker's square wave on the audio thread, as the desktop renders it
// (src/host/sdl/tone_wave.cpp): band-limited edges, each tone change applied
// at its own sample. The page sends {frame, hz} in the order the game made
// them; {amplitude} sets the height of the wave (0: mute); {capture: true}
// makes the worklet send back every sample it renders (for tests).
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

const kCaptureChunk = 4800;

class DurixSpeaker extends AudioWorkletProcessor {
  constructor() {
    super();
    this.changes = [];
    this.next = 0;
    this.phase = 0;
    this.increment = 0;
    this.amplitude = 0;  // silent until the page says how loud (it does at once)
    this.capture = null;
    this.captured = 0;
    this.port.onmessage = (event) => {
      const message = event.data;
      if (message.hz !== undefined) {
        this.changes.push(message);
      } else if (message.amplitude !== undefined) {
        this.amplitude = message.amplitude;
      } else if (message.capture) {
        this.capture = new Int16Array(kCaptureChunk);
        this.captured = 0;
      }
    };
  }

  apply(hz) {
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

  // The next sample as the desktop's 16-bit one.
  nextSample() {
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
        this.apply(this.changes[this.next++].hz);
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
