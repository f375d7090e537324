// The speaker's samples waiting to play, in the audio worklet.  The game
// sends them in chunks, made ahead (platform/web_sound_feed.h); the worklet
// takes them 128 at a time and plays them in order, with nothing lost or
// repeated.  When the queue runs dry it plays silence, and the next chunk
// starts where the silence leaves off.
export class SpeakerQueue {
  constructor() {
    this.chunks = [];
    this.offset = 0;  // samples of the first chunk already played
    this.waiting = 0; // samples waiting in all
  }

  push(samples) {
    if (samples.length === 0) return;
    this.chunks.push(samples);
    this.waiting += samples.length;
  }

  // Fills `out` with the next samples; returns how many came from the queue
  // (the rest is silence).
  pull(out) {
    let filled = 0;
    while (filled < out.length && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      const count = Math.min(out.length - filled, chunk.length - this.offset);
      out.set(chunk.subarray(this.offset, this.offset + count), filled);
      filled += count;
      this.offset += count;
      if (this.offset === chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    out.fill(0, filled);
    this.waiting -= filled;
    return filled;
  }
}
