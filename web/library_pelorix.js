// The page's side of the browser build, linked into pelorix.js: the canvas,
// fullscreen and the sound's worklet.  The game calls these from
// platform/web_backend.cpp; each is small and does only what C++ cannot do
// from WebAssembly.
mergeInto(LibraryManager.library, {
  $Pelorix: {
    canvas: null,
    context: null,
    stage: null,
    resized: true,
    audio: null,        // the AudioContext, made at the first key or click
    speaker: null,      // the worklet's node, once its module has loaded
    queueEnd: 0,        // the AudioContext time at which the queued sound runs out
    sent: 0,            // samples sent to the worklet ...
    sounding: 0,        // ... and those of them that were not silence
  },

  web_page_start__deps: ['$Pelorix', 'web_toggle_fullscreen'],
  web_page_start: function () {
    Pelorix.canvas = document.getElementById('screen');
    Pelorix.stage = document.getElementById('stage');
    Pelorix.context = Pelorix.canvas.getContext('2d', { alpha: false });
    const resized = () => { Pelorix.resized = true; };
    window.addEventListener('resize', resized);
    document.addEventListener('fullscreenchange', resized);
    Pelorix.canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    const button = document.getElementById('fullscreen');
    if (button) button.addEventListener('click', () => _web_toggle_fullscreen());
    document.body.dataset.state = 'running';
    // For the page's own tests and for the curious: what became of the sound.
    Module['soundState'] = () => ({
      context: Pelorix.audio ? Pelorix.audio.state : 'none',
      worklet: Pelorix.speaker !== null,
      sent: Pelorix.sent,
      sounding: Pelorix.sounding,
    });
  },

  // The canvas takes the largest 4:3 rectangle of the stage, in device
  // pixels, so that the game's pixels land 1:1.  Returns 1 with the new size
  // when it changed since the last call.
  web_canvas_fit__deps: ['$Pelorix'],
  web_canvas_fit: function (widthPtr, heightPtr) {
    if (!Pelorix.resized) return 0;
    Pelorix.resized = false;
    const ratio = window.devicePixelRatio || 1;
    const room = Pelorix.stage.getBoundingClientRect();
    let width = Math.min(Math.floor(room.width * ratio), Math.floor(room.height * ratio * 4 / 3));
    width = Math.max(320, width - width % 4);
    const height = width * 3 / 4;
    if (Pelorix.canvas.width === width && Pelorix.canvas.height === height && HEAP32[widthPtr >> 2] === width) return 0;
    Pelorix.canvas.width = width;
    Pelorix.canvas.height = height;
    Pelorix.canvas.style.width = (width / ratio) + 'px';
    Pelorix.canvas.style.height = (height / ratio) + 'px';
    HEAP32[widthPtr >> 2] = width;
    HEAP32[heightPtr >> 2] = height;
    return 1;
  },

  // Left, top, width, height of the canvas on the page, in CSS pixels.
  web_canvas_rect__deps: ['$Pelorix'],
  web_canvas_rect: function (rectPtr) {
    const rect = Pelorix.canvas.getBoundingClientRect();
    HEAPF64.set([rect.left, rect.top, rect.width, rect.height], rectPtr >> 3);
  },

  // Puts the part (x, y, w, h) of a width x height RGBA picture on the canvas.
  web_canvas_blit__deps: ['$Pelorix'],
  web_canvas_blit: function (pixelsPtr, width, height, x, y, w, h) {
    if (Pelorix.canvas.width !== width || Pelorix.canvas.height !== height) return;
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixelsPtr, width * height * 4);
    Pelorix.context.putImageData(new ImageData(bytes, width, height), 0, 0, x, y, w, h);
  },

  web_toggle_fullscreen__deps: ['$Pelorix'],
  web_toggle_fullscreen: function () {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (Pelorix.stage.requestFullscreen) {
      Pelorix.stage.requestFullscreen().catch((error) => console.warn('pelorix: no fullscreen: ' + error));
    }
  },

  // Called inside a key or click: the browser lets sound start only there.
  web_audio_start__deps: ['$Pelorix'],
  web_audio_start: function () {
    if (Pelorix.audio) {
      if (Pelorix.audio.state === 'suspended') Pelorix.audio.resume();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    const audio = new Context({ sampleRate: 48000, latencyHint: 'interactive' });
    Pelorix.audio = audio;
    if (!audio.audioWorklet) {
      console.warn('pelorix: no sound: this page is not in a secure context (serve it on localhost or https)');
      return;
    }
    audio.audioWorklet.addModule('pelorix_audio.js').then(() => {
      Pelorix.speaker = new AudioWorkletNode(audio, 'pelorix-speaker', { numberOfInputs: 0, outputChannelCount: [1] });
      Pelorix.speaker.connect(audio.destination);
    }).catch((error) => console.warn('pelorix: no sound: ' + error));
    audio.resume();
  },

  // Milliseconds of sound waiting to play; -1 while sound cannot play.
  web_audio_queued_ms__deps: ['$Pelorix'],
  web_audio_queued_ms: function () {
    const audio = Pelorix.audio;
    if (!Pelorix.speaker || audio.state !== 'running') return -1;
    return Math.max(0, Pelorix.queueEnd - audio.currentTime) * 1000;
  },

  web_audio_push__deps: ['$Pelorix'],
  web_audio_push: function (samplesPtr, count) {
    const samples = HEAPF32.slice(samplesPtr >> 2, (samplesPtr >> 2) + count);
    Pelorix.sent += count;
    if (samples.some((sample) => sample !== 0)) Pelorix.sounding += count;
    Pelorix.speaker.port.postMessage(samples, [samples.buffer]);
    const audio = Pelorix.audio;
    Pelorix.queueEnd = Math.max(Pelorix.queueEnd, audio.currentTime) + count / audio.sampleRate;
  },

  // The sound's state and the scaling in the line under the canvas.
  web_show_sound: function (mute, volume, scale) {
    const sound = mute || volume === 0 ? 'muted' : volume === 100 ? 'on' : 'volume ' + volume + '%';
    const line = document.getElementById('sound');
    if (line) line.textContent = 'Sound ' + sound + ', scaling ' + ['sharp', 'integer', 'smooth'][scale] + '.';
    document.title = mute || volume === 0 ? 'Pelorix (muted)' : 'Pelorix';
  },

  // The game cannot start (a data file missing): said on the page and in
  // its console.
  web_fail: function (messagePtr) {
    const message = 'pelorix: ' + UTF8ToString(messagePtr);
    console.error(message);
    document.body.dataset.state = 'error';
    const line = document.getElementById('sound');
    if (line) line.textContent = message;
  },
});
