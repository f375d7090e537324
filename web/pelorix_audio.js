// The audio worklet that plays the speaker: samples from the game, in order
// (speaker_queue.js), silence when none are waiting.
import { SpeakerQueue } from './speaker_queue.js';

class SpeakerProcessor extends AudioWorkletProcessor {
  constructor() {
    super();
    this.queue = new SpeakerQueue();
    this.port.onmessage = (event) => this.queue.push(event.data);
  }

  process(inputs, outputs) {
    this.queue.pull(outputs[0][0]);
    return true;
  }
}

registerProcessor('pelorix-speaker', SpeakerProcessor);
