// The audio worklet's queue of speaker samples (web/speaker_queue.js): every
// sample the game sends plays once, in order, whatever the sizes of the
// chunks and of the worklet's blocks; silence fills in when it runs dry.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { SpeakerQueue } from '../../web/speaker_queue.js';

const ramp = (from, count) => Float32Array.from({ length: count }, (_, i) => from + i);

test('samples play once, in order, across chunks and blocks', () => {
  for (const chunk of [1, 100, 128, 512, 1000]) {
    const queue = new SpeakerQueue();
    const total = 3000;
    for (let from = 0; from < total; from += chunk) queue.push(ramp(from, Math.min(chunk, total - from)));
    const heard = [];
    const block = new Float32Array(128);
    let taken;
    while ((taken = queue.pull(block)) > 0) heard.push(...block.subarray(0, taken));
    assert.deepEqual(heard, Array.from(ramp(0, total)), `chunks of ${chunk}`);
    assert.equal(queue.waiting, 0);
  }
});

test('a dry queue plays silence, and what comes next starts where it left off', () => {
  const queue = new SpeakerQueue();
  queue.push(ramp(1, 100));
  const block = new Float32Array(128).fill(9);
  assert.equal(queue.pull(block), 100);
  assert.deepEqual(Array.from(block.subarray(0, 100)), Array.from(ramp(1, 100)));
  assert.ok(block.subarray(100).every((v) => v === 0));
  assert.equal(queue.pull(block.fill(9)), 0);
  assert.ok(block.every((v) => v === 0));
  queue.push(ramp(500, 10));
  assert.equal(queue.pull(block), 10);
  assert.equal(block[0], 500);
  assert.equal(block[9], 509);
});

test('empty chunks are ignored', () => {
  const queue = new SpeakerQueue();
  queue.push(new Float32Array(0));
  queue.push(ramp(7, 2));
  const block = new Float32Array(4);
  assert.equal(queue.pull(block), 2);
  assert.equal(queue.waiting, 0);
});
