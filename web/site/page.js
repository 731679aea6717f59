// The browser host's page side: draws the machine's screen, hands it the
// keys, plays its sound through an AudioWorklet, turns a dropped picture
// into luminota.bsv, and offers what was played for download. The machine
// itself runs on threads of its own (luminota.js / .wasm).
'use strict';

const kSampleRate = 48000;
const kVolume = 0.25;  // the machine's default loudness
const kBlinkMs = 8 * 1000 / 60;  // the window's cursor: 8 frames on, 8 off
const kMaxPicturePixels = 12e6;
const kSuspendAfterMs = 500;  // of the program waiting for a key in silence

const $ = (id) => document.getElementById(id);
const screenBox = $('screen-box');
const canvas = $('screen');
const context = canvas.getContext('2d', { alpha: false });
// The cursor blinks on a canvas of its own over the screen's, the size of
// the text cursor's underline or of a graphics screen's cursor block: a turn
// of the blink is a frame of that small canvas alone, handed to the
// browser's compositor without a frame of the page's.
const cursorCanvas = $('cursor');
const cursorContext = cursorCanvas.getContext('2d', { desynchronized: true });
cursorCanvas.style.display = 'none';

// The key script of the address: #keys=SCRIPT (URL-encoded), &record=1 keeps
// the worklet's samples for a test. '+' stays '+': only %XX is decoded.
function hashValue(name) {
  const m = location.hash.slice(1).match(new RegExp('(?:^|&)' + name + '=([^&]*)'));
  if (!m) return null;
  try { return decodeURIComponent(m[1]); } catch { return null; }
}

const state = {
  machine: null,
  audio: null,
  speaker: null,
  keys: hashValue('keys') || '',
  record: hashValue('record') === '1',
  beeps: 0,
  // The cursor's box on the canvas, or null: the text cursor's underline
  // and its colour, or a cursor block (block: true) and what is under it.
  cursor: null,
  cursorShown: false,
  under: null,  // ImageData: the pixels under a cursor block
  blinks: 0,  // turns of the cursor's blink drawn
  lastChange: 0,
  timer: null,
  suspended: false,  // the sound, by us: the program waits for a key in silence
  quietSince: null,
  heard: false,  // the sound has run once: the browser let it
};

// What a test (or a curious user) can read: window.luminota.
const api = {
  ready: null,
  error: null,
  firstFrameMs: null,
  firstPromptMs: null,  // from the start of the page's load to the first prompt drawn
  state: () => (state.machine ? state.machine._lum_state() : 0),
  runs: () => (state.machine ? state.machine._lum_runs() : 0),
  keyWaits: () => (state.machine ? state.machine._lum_key_waits() : 0),
  finished: () => api.state() === 2,
  exitCode: () => state.machine._lum_exit_code(),
  runBase: () => state.machine._lum_run_base(),
  readFile: (path) => { try { return state.machine.FS.readFile(path); } catch { return null; } },
  toneLog: () => { const b = api.readFile('/out/luminota-tones.csv'); return b ? new TextDecoder().decode(b) : null; },
  cursorShown: () => state.cursorShown,
  cursorBox: () => state.cursor,
  blinks: () => state.blinks,
  canvasScale: () => canvas.width / 640,
  audioState: () => (state.audio ? state.audio.state : 'none'),
  samplesTaken: () => (state.machine ? state.machine._lum_frames_taken() : 0),  // of this run
  samples: () => new Promise((resolve) => {
    if (!state.speaker) { resolve(null); return; }
    state.speaker.port.onmessage = (e) => resolve(e.data.samples);
    state.speaker.port.postMessage({ samples: true });
  }),
  restart: () => startRun(),
};
window.luminota = api;

function say(id, text) { $(id).textContent = text; }

function withString(text, use) {
  const m = state.machine;
  const size = m.lengthBytesUTF8(text) + 1;
  const at = m._malloc(size);
  m.stringToUTF8(text, at, size);
  try { return use(at); } finally { m._free(at); }
}

// --- sound ---
async function openSound(m) {
  if (!window.AudioContext || !window.AudioWorkletNode || !window.crossOriginIsolated) return false;
  try {
    const audio = new AudioContext({ sampleRate: kSampleRate, latencyHint: 'interactive' });
    await audio.audioWorklet.addModule('worklet.js');
    const speaker = new AudioWorkletNode(audio, 'luminota-speaker',
      { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1] });
    speaker.port.postMessage({ memory: m.wasmMemory.buffer, layout: m._lum_ring(), record: state.record });
    speaker.connect(audio.destination);
    state.audio = audio;
    state.speaker = speaker;
    return true;
  } catch (e) {
    console.warn('luminota: no sound:', e);
    return false;
  }
}

// The browser lets sound start only after the user did something; until
// then the machine's clock, paced by the sound, stands still.
function resumeSound() {
  const a = state.audio;
  if (!a || (a.state === 'running' && !state.suspended)) return;
  state.suspended = false;
  a.resume();
}

// A program waiting for a key with nothing sounding has its sound suspended
// (the audio thread and the browser's audio service then sleep); the
// machine's pump takes the silent frames at the steady clock's pace, so the
// machine's time goes on. A key, a click or a sound of the machine's own
// resumes it.
function watchSound(now) {
  const a = state.audio, m = state.machine;
  if (!a) return;
  if (state.suspended) return;  // the frame resumes it when the machine wants it
  if (a.state !== 'running' || !m._lum_sound_idle()) {
    state.quietSince = null;
    return;
  }
  if (state.quietSince === null) state.quietSince = now;
  if (now - state.quietSince < kSuspendAfterMs) return;
  state.quietSince = null;
  state.suspended = true;
  // Until it has stopped the worklet may still take a block.
  a.suspend().then(() => { if (state.suspended) m._lum_sound_suspended(); });
}

function showSoundHint() {
  if (state.audio && state.audio.state === 'running') state.heard = true;
  const hidden = !state.audio || state.heard;
  if ($('hint').hidden !== hidden) $('hint').hidden = hidden;
}

// The console's bell, as the window sounds it: the BIOS bell's divisor, a
// quarter of a second, beside the machine's own sound.
function beep() {
  if (!state.audio || !state.heard) return;
  resumeSound();
  const a = state.audio;
  const tone = a.createOscillator();
  const gain = a.createGain();
  tone.type = 'square';
  tone.frequency.value = 1193182 / 1331;
  gain.gain.value = 0.5 * kVolume;
  tone.connect(gain).connect(a.destination);
  tone.start();
  tone.stop(a.currentTime + 0.25);
}

// --- the machine ---
function startRun() {
  const m = state.machine;
  resumeSound();
  wake();
  const result = withString(state.keys, (keys) => m._lum_start(keys, state.audio ? 1 : 0));
  if (result !== 0) {
    api.error = m.UTF8ToString(m._lum_error());
    say('run-status', api.error);
    return false;
  }
  say('run-status', 'Running.');
  return true;
}

// --- the screen ---
let imageData = null;
let lastState = -1;

// Measured again only when the room or the pixel ratio changed: at rest
// each turn of the blink asks for it.
let roomScale = null;
new ResizeObserver(() => { roomScale = null; }).observe(screenBox);
window.addEventListener('resize', () => { roomScale = null; });

function scaleForRoom() {
  if (roomScale !== null) return roomScale;
  const ratio = window.devicePixelRatio || 1;
  const room = screenBox.getBoundingClientRect();
  const w = room.width * ratio, h = room.height * ratio;
  roomScale = Math.max(1, Math.floor(Math.min(w / 640, h / 480)));
  return roomScale;
}

// The cursor blinks while the page is seen and has the keyboard; otherwise
// it stands, as a terminal's does in a window in the background.
function cursorOn(now) {
  if (document.visibilityState !== 'visible' || !document.hasFocus()) return true;
  return Math.floor(now / kBlinkMs) % 2 === 0;
}

// The cursor's canvas over its cell, as the last draw of the screen has it.
// A cursor block stands on the screen's canvas (as in the snapshots): its
// canvas is clear in the turns that show it and holds the pixels under it in
// the others.
function placeCursor(m) {
  const box = {
    x: m._lum_canvas_cursor_x(), y: m._lum_canvas_cursor_y(),
    width: m._lum_canvas_cursor_width(), height: m._lum_canvas_cursor_height(),
    colour: '#' + m._lum_canvas_cursor_rgb().toString(16).padStart(6, '0'),
    block: m._lum_canvas_cursor_block() === 1,
  };
  let under = null;
  if (box.width > 0 && box.block) {
    const at = m._lum_canvas_cursor_under();
    under = new ImageData(box.width, box.height);
    under.data.set(m.HEAPU8.subarray(at, at + box.width * box.height * 4));
  }
  const c = state.cursor;
  if (c && box.x === c.x && box.y === c.y && box.width === c.width && box.height === c.height &&
      box.colour === c.colour && box.block === c.block) {
    // The same box; what is under a block may have changed all the same.
    if (under) {
      state.under = under;
      if (!state.cursorShown) cursorContext.putImageData(under, 0, 0);
    }
    return;
  }
  state.cursor = box.width > 0 ? box : null;
  state.under = under;
  // A new canvas is clear: as the cursor block shows, as the underline hides.
  state.cursorShown = box.block;
  if (!state.cursor) {
    cursorCanvas.style.display = 'none';
    return;
  }
  const ratio = window.devicePixelRatio || 1;
  cursorCanvas.width = box.width;  // and cleared
  cursorCanvas.height = box.height;
  Object.assign(cursorCanvas.style, {
    display: '', left: box.x / ratio + 'px', top: box.y / ratio + 'px',
    width: box.width / ratio + 'px', height: box.height / ratio + 'px',
  });
}

function showCursor(on) {
  const shown = on && state.cursor !== null;
  if (shown === state.cursorShown) return;
  state.cursorShown = shown;
  ++state.blinks;
  const c = state.cursor;
  if (!c) return;
  if (c.block) {
    if (shown) cursorContext.clearRect(0, 0, c.width, c.height);
    else cursorContext.putImageData(state.under, 0, 0);
  } else if (shown) {
    cursorContext.fillStyle = c.colour;
    cursorContext.fillRect(0, 0, c.width, c.height);
  } else {
    cursorContext.clearRect(0, 0, c.width, c.height);
  }
}

function frame(now) {
  const m = state.machine;
  const scale = scaleForRoom();
  // Asked before drawing: the screen drawn next shows the prompt.
  const prompting = api.firstPromptMs === null && m._lum_key_waits() > 0;
  const drawn = m._lum_canvas_draw(scale);
  if (drawn === 1) state.lastChange = now;
  if (drawn) {
    const w = m._lum_canvas_width(), h = m._lum_canvas_height();
    if (canvas.width !== w || canvas.height !== h || !imageData) {
      canvas.width = w;
      canvas.height = h;
      const ratio = window.devicePixelRatio || 1;
      canvas.style.width = w / ratio + 'px';
      canvas.style.height = h / ratio + 'px';
      imageData = new ImageData(w, h);
    }
    const at = m._lum_canvas_pixels();
    imageData.data.set(m.HEAPU8.subarray(at, at + w * h * 4));
    context.putImageData(imageData, 0, 0);
    placeCursor(m);
    if (api.firstFrameMs === null) api.firstFrameMs = performance.now();
  }
  showCursor(cursorOn(now));
  if (prompting) api.firstPromptMs = performance.now();
  if (state.suspended && m._lum_sound_wanted()) resumeSound();
  const beeps = m._lum_beeps();
  if (beeps !== state.beeps) { if (beeps > state.beeps) beep(); state.beeps = beeps; }
  const s = m._lum_state();
  if (s !== lastState) {
    lastState = s;
    if (s === 2) say('run-status', 'The program ended (exit code ' + m._lum_exit_code() + '). Its files:');
  }
  showSoundHint();
  schedule();
}

// The screen is looked at every frame while it changes; a second after the
// last change no frames are asked for: a timer looks at each turn of the
// cursor's blink (the screen then mostly stands, and only the cursor's small
// canvas changes), so that a page waiting at a prompt costs next to nothing.
// A key or a click brings the frames back at once.
function schedule() {
  const now = performance.now();
  if (now - state.lastChange < 1000) {
    requestAnimationFrame(frame);
    return;
  }
  watchSound(now);
  const toBlink = kBlinkMs - (now % kBlinkMs);
  state.timer = setTimeout(() => { state.timer = null; frame(performance.now()); }, toBlink + 1);
}

// A key or a click: back to every frame at once.
function wake() {
  state.lastChange = performance.now();
  if (state.timer !== null) {
    clearTimeout(state.timer);
    state.timer = null;
    requestAnimationFrame(frame);
  }
}

// --- keys ---
const kSpecial = {
  Enter: ['Enter', false], NumpadEnter: ['Enter', true], Escape: ['Esc', false],
  Tab: ['Tab', false], Backspace: ['Backspace', false],
  ArrowUp: ['Up', true], ArrowDown: ['Down', true], ArrowLeft: ['Left', true],
  ArrowRight: ['Right', true], Home: ['Home', true], End: ['End', true],
  PageUp: ['PgUp', true], PageDown: ['PgDn', true], Insert: ['Ins', true], Delete: ['Del', true],
  Pause: ['Pause', false], ScrollLock: ['ScrollLock', false], PrintScreen: ['PrtSc', false],
};
for (let i = 1; i <= 12; ++i) kSpecial['F' + i] = ['F' + i, false];
const kKeypadCursor = {
  Numpad7: 'Home', Numpad8: 'Up', Numpad9: 'PgUp', Numpad4: 'Left', Numpad6: 'Right',
  Numpad1: 'End', Numpad2: 'Down', Numpad3: 'PgDn', Numpad0: 'Ins', NumpadDecimal: 'Del',
};
const kUsPlaces = {
  Minus: '-', Equal: '=', BracketLeft: '[', BracketRight: ']', Backslash: '\\',
  Semicolon: ';', Quote: "'", Backquote: '`', Comma: ',', Period: '.', Slash: '/',
};

// The key as key scripts name it, as the window names it: the layout's own
// letter where it has one, else the key's place on a US keyboard.
function pressOf(e) {
  const press = { name: '', grey: false, printable: false };
  if (kSpecial[e.code]) {
    [press.name, press.grey] = kSpecial[e.code];
    return press;
  }
  const single = [...e.key].length === 1;
  if (e.code.startsWith('Numpad')) {
    if (!single && kKeypadCursor[e.code]) { press.name = kKeypadCursor[e.code]; return press; }
    press.name = 'Keypad';
    press.printable = true;
    return press;
  }
  if (e.code === 'Space') { press.name = 'Space'; press.printable = true; return press; }
  const k = e.key.length === 1 ? e.key.toLowerCase() : '';
  if (/^[a-z0-9\-=[\]\\;'`,./]$/.test(k)) { press.name = k; press.printable = true; return press; }
  if (kUsPlaces[e.code]) { press.name = kUsPlaces[e.code]; press.printable = true; return press; }
  if (/^Key[A-Z]$/.test(e.code)) { press.name = e.code.slice(3).toLowerCase(); press.printable = true; return press; }
  if (/^Digit[0-9]$/.test(e.code)) { press.name = e.code.slice(5); press.printable = true; return press; }
  if (single) { press.name = 'Other'; press.printable = true; return press; }
  return null;
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else screenBox.requestFullscreen().catch(() => {});
}

function onKey(e) {
  resumeSound();
  wake();
  const target = e.target;
  if (target && target !== document.body && target !== screenBox &&
      /^(INPUT|SELECT|TEXTAREA|BUTTON)$/.test(target.tagName)) return;
  const press = pressOf(e);
  if (!press || !state.machine) return;
  // Right Alt is AltGr on most layouts: what it types comes as text.
  const altGr = e.getModifierState && e.getModifierState('AltGraph');
  const alt = e.altKey && !altGr;
  const ctrl = e.ctrlKey && !altGr;
  const outcome = withString(press.name, (name) => withString(single(e.key), (text) =>
    state.machine._lum_key(name, press.grey ? 1 : 0, press.printable ? 1 : 0,
      e.shiftKey ? 1 : 0, ctrl ? 1 : 0, alt ? 1 : 0, text)));
  if (outcome === 2) toggleFullscreen();
  if (outcome !== 0 || press.printable || press.grey || e.code === 'Tab' || /^F\d+$/.test(press.name)) {
    e.preventDefault();
  }
}
function single(text) { return [...text].length === 1 ? text : ''; }

// --- the user's picture ---
async function takePicture(file) {
  if (!file) return;
  const m = state.machine;
  say('picture-status', 'Reading ' + file.name + '…');
  let bitmap;
  try {
    bitmap = await createImageBitmap(file, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  } catch {
    say('picture-status', file.name + ': not a picture this browser can read.');
    return;
  }
  if (bitmap.width * bitmap.height > kMaxPicturePixels) {
    say('picture-status', file.name + ': too large (' + bitmap.width + ' × ' + bitmap.height + ').');
    bitmap.close();
    return;
  }
  const work = document.createElement('canvas');
  work.width = bitmap.width;
  work.height = bitmap.height;
  const c = work.getContext('2d', { willReadFrequently: true });
  c.drawImage(bitmap, 0, 0);
  bitmap.close();
  const rgba = c.getImageData(0, 0, work.width, work.height).data;
  const at = m._malloc(rgba.length);
  if (!at) { say('picture-status', file.name + ': no memory for it.'); return; }
  m.HEAPU8.set(rgba, at);
  const mode = Number($('mode').value);
  const size = m._lum_convert(at, work.width, work.height, mode, Number($('fit').value),
                              Number($('dither').value));
  m._free(at);
  if (size < 0) {
    say('picture-status', file.name + ': ' + m.UTF8ToString(m._lum_error()));
    return;
  }
  say('picture-status', file.name + ' is luminota.bsv for mode ' + mode + ' (' + size + ' bytes).');
  startRun();
  screenBox.focus();
}

function download(path, name) {
  const bytes = api.readFile(path);
  if (!bytes) { say('run-status', name + ' is not there (yet).'); return; }
  const url = URL.createObjectURL(new Blob([bytes]));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.click();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// --- offline, and the isolation threads need on any static server ---
async function isolate() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  try {
    await navigator.serviceWorker.register('sw.js');
    if (!window.crossOriginIsolated && navigator.serviceWorker.controller === null &&
        !sessionStorage.getItem('luminota-reloaded')) {
      // The worker serves the page with the headers from now on.
      await navigator.serviceWorker.ready;
      sessionStorage.setItem('luminota-reloaded', '1');
      location.reload();
    }
  } catch (e) {
    console.warn('luminota: no service worker:', e);
  }
}

async function main() {
  isolate();
  if (!window.crossOriginIsolated) {
    say('run-status', 'This page needs cross-origin isolation for its threads; reloading once…');
    return;
  }
  const example = fetch('luminota.bsv').then((r) => (r.ok ? r.arrayBuffer() : null)).catch(() => null);
  const m = await LuminotaMachine({
    locateFile: (path) => path,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  });
  state.machine = m;
  m.FS.mkdir('/drive');
  m.FS.mkdir('/out');
  const bytes = await example;
  if (bytes) m.FS.writeFile('/drive/luminota.bsv', new Uint8Array(bytes));
  await openSound(m);
  resumeSound();
  startRun();
  requestAnimationFrame(frame);

  window.addEventListener('keydown', onKey);
  // The blink stops or starts with the page's focus and visibility.
  const steady = () => showCursor(cursorOn(performance.now()));
  window.addEventListener('focus', steady);
  window.addEventListener('blur', steady);
  document.addEventListener('visibilitychange', steady);
  screenBox.addEventListener('pointerdown', () => { resumeSound(); wake(); screenBox.focus(); });
  $('fullscreen').addEventListener('click', toggleFullscreen);
  $('restart').addEventListener('click', () => { resumeSound(); startRun(); screenBox.focus(); });
  $('picture').addEventListener('change', (e) => takePicture(e.target.files[0]));
  for (const b of document.querySelectorAll('button[data-file]')) {
    b.addEventListener('click', () => download(b.dataset.file, b.dataset.name));
  }
  document.addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dragging'); });
  document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    takePicture(e.dataTransfer.files[0]);
  });
  // Another link to the same page: its script from the start.
  window.addEventListener('hashchange', () => {
    state.keys = hashValue('keys') || '';
    startRun();
  });
  screenBox.focus();
}

api.ready = main().catch((e) => { api.error = String(e); say('run-status', 'Failed: ' + e); });
