// The browser host's page side: draws the machine's screen, hands it the
// keys, plays its sound through an AudioWorklet, turns a dropped picture
// into luminota.bsv, and offers what was played for download. The machine
// itself runs on threads of its own (luminota.js / .wasm).
'use strict';

const kSampleRate = 48000;
const kVolume = 0.25;  // the machine's default loudness
const kBlinkMs = 8 * 1000 / 60;  // the window's cursor: 8 frames on, 8 off
const kMaxPicturePixels = 12e6;
const kMaxPictureSide = 32768;  // the converter's own limit
const kAnnounceEveryMs = 1500;  // the walk's octave and note length, said at most this often
const kSaidLines = 200;  // kept in the live region
// A picture of the user's is prepared for sound (in the mode the machine
// picks for it) unless the selects say otherwise; its look is prepared for
// mode 13 with this dither: the one place to change them.
const kPictureDefaults = { prepare: 'sound', lookMode: 13, dither: 1 };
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
// { value } or { error }; { value: null } when the address has none.
function hashValue(name) {
  const m = location.hash.slice(1).match(new RegExp('(?:^|&)' + name + '=([^&]*)'));
  if (!m) return { value: null };
  try {
    return { value: decodeURIComponent(m[1]) };
  } catch {
    const bad = m[1].search(/%(?![0-9a-fA-F]{2})/);
    const at = bad >= 0 ? ` at character ${bad + 1}` : '';
    return { error: `the key script: a malformed % escape${at} of #${name}= (each % takes two hex digits, of UTF-8)` };
  }
}

const state = {
  machine: null,
  audio: null,
  speaker: null,
  keys: '',  // the address's key script
  pictureMode: null,  // the mode the user's picture was prepared for
  record: hashValue('record').value === '1',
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
  // What the page tells beside the screen: the gloss of what waits, the
  // live region's lines, the notice over the screen.
  gloss: () => ($('gloss').hidden ? '' : $('gloss').textContent),
  said: () => [...$('said').children].map((p) => p.textContent),
  walkSaid: () => $('walk-said').textContent,
  notice: () => ($('notice').hidden ? '' : $('notice').textContent),
  waitsFor: () => follow.waiting,
  waits: () => follow.waits,  // the program's waits for a key or an answer seen
};
window.luminota = api;

function say(id, text) { $(id).textContent = text; }

// A line over the screen, in view, for what went wrong before a run.
function notice(text) {
  const line = $('notice');
  line.textContent = text;
  line.hidden = !text;
  if (text) line.scrollIntoView({ block: 'nearest' });
}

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
// The address's script; else, for the user's picture, the mode it was
// prepared for, typed as the first answer.
function keysOfRun() {
  if (state.keys) return state.keys;
  return state.pictureMode !== null ? `${state.pictureMode}{Enter}` : '';
}

// A script that cannot run is said over the screen and dropped: the next
// run (Start again) is without it.
function refuseScript(error) {
  state.keys = '';
  api.error = error;
  say('run-status', error);
  notice(`${error}. Nothing was run: Start again runs without it.`);
}

// The address's key script taken, or refused; true when it may run.
function takeAddressScript() {
  const keys = hashValue('keys');
  if (keys.error) {
    refuseScript(keys.error);
    return false;
  }
  state.keys = keys.value || '';
  return true;
}

function startRun() {
  const m = state.machine;
  resumeSound();
  wake();
  const result = withString(keysOfRun(), (keys) => m._lum_start(keys, state.audio ? 1 : 0));
  if (result !== 0) {
    refuseScript(m.UTF8ToString(m._lum_error()));
    return false;
  }
  notice('');
  $('played').classList.remove('ended');
  say('run-status', 'Running.');
  return true;
}

// --- the screen ---
let imageData = null;
let lastState = -1;

// Measured again only when the room or the pixel ratio changed: at rest
// each turn of the blink asks for it.
let room = null;
new ResizeObserver(() => { room = null; }).observe(screenBox);
window.addEventListener('resize', () => { room = null; });

// The canvas's scale (640 x 480 times it) and its width on the page (CSS
// px): as in the window, a whole number of device pixels to the machine's
// pixel, the largest that fits; but the largest 4:3 that fits where not even
// one does, and on a screen of dense pixels (a phone) where the whole scale
// would leave a tenth of the room unused: drawn at the scale just above it.
function layoutForRoom() {
  if (room !== null) return room;
  const ratio = window.devicePixelRatio || 1;
  const box = screenBox.getBoundingClientRect();
  const fit = Math.max(1, Math.min(box.width, box.height * 4 / 3));
  const crisp = Math.min(8, Math.floor(fit * ratio / 640));
  if (crisp >= 1 && (ratio < 2 || crisp * 640 >= 0.9 * fit * ratio)) {
    room = { scale: crisp, cssWidth: crisp * 640 / ratio };
  } else {
    room = { scale: Math.min(8, Math.max(1, Math.ceil(fit * ratio / 640))), cssWidth: fit };
  }
  return room;
}

// CSS px of the page to a pixel of the canvas.
function cssPerPixel() {
  return parseFloat(canvas.style.width || canvas.width) / canvas.width;
}

function sizeCanvas(layout) {
  const width = layout.cssWidth + 'px', height = layout.cssWidth * 3 / 4 + 'px';
  if (canvas.style.width === width && canvas.style.height === height) return;
  canvas.style.width = width;
  canvas.style.height = height;
  positionCursor();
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
  cursorCanvas.width = box.width;  // and cleared
  cursorCanvas.height = box.height;
  positionCursor();
}

// The cursor's canvas over its box, as the screen's canvas is shown.
function positionCursor() {
  const box = state.cursor;
  if (!box) return;
  const k = cssPerPixel();
  Object.assign(cursorCanvas.style, {
    display: '', left: box.x * k + 'px', top: box.y * k + 'px',
    width: box.width * k + 'px', height: box.height * k + 'px',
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
  const layout = layoutForRoom();
  const scale = layout.scale;
  // Asked before drawing: the screen drawn next shows the prompt.
  const prompting = api.firstPromptMs === null && m._lum_key_waits() > 0;
  const drawn = m._lum_canvas_draw(scale);
  if (drawn === 1) state.lastChange = now;
  if (drawn) {
    const w = m._lum_canvas_width(), h = m._lum_canvas_height();
    if (canvas.width !== w || canvas.height !== h || !imageData) {
      canvas.width = w;
      canvas.height = h;
      imageData = new ImageData(w, h);
    }
    const at = m._lum_canvas_pixels();
    imageData.data.set(m.HEAPU8.subarray(at, at + w * h * 4));
    context.putImageData(imageData, 0, 0);
    sizeCanvas(layout);
    placeCursor(m);
    if (api.firstFrameMs === null) api.firstFrameMs = performance.now();
  }
  if (!drawn && imageData) sizeCanvas(layout);
  showCursor(cursorOn(now));
  if (prompting) api.firstPromptMs = performance.now();
  if (state.suspended && m._lum_sound_wanted()) resumeSound();
  const beeps = m._lum_beeps();
  if (beeps !== state.beeps) { if (beeps > state.beeps) beep(); state.beeps = beeps; }
  const s = m._lum_state();
  followProgram(m);
  if (s !== lastState) {
    lastState = s;
    if (s === 2) showEnd(m);
  }
  showSoundHint();
  schedule();
}

// --- what the program says, as text ---
// The questions as the program prints them (without the blanks and colon
// after them), and what each asks in English.
const kGlosses = new Map([
  ['Schermo N\u00B0 (1..2, 7..11, 13)',
    'Screen mode: a number, 1, 2, 7, 8, 10, 11 or 13 (13: 320 × 200 in 256 colours; 9 fails on this VGA)'],
  ['Colore del SILENZIO (sfondo)', 'Silence colour (background): a colour number'],
  ["INIZIO dal (B)asso o dall' (A)lto", 'Start from the (B)ottom or from the (A)bove/top'],
  ['...da (D)estra o da (S)inistra', '…and from the right (D, destra) or from the left (S, sinistra)'],
  ['Tasselli (A)mpi o (L)imitati', 'Tiles (A)mple, 8 × 10 pixels, or (L)imited, 8 × 5 pixels'],
  ['Scansione per (R)ighe o (C)olonne', 'Scan by (R)ows (righe) or by (C)olumns (colonne)'],
  ['Banda (L)arga o (R)istretta',
    'Band (L)arge: pitch from the colours\u2019 distance to silence, or (R)estricted: from the count of coloured pixels'],
  ['Ritmo (G)aussiano o (S)erpentino',
    'Rhythm (G)aussian: note length from the spread of the tile\u2019s colours, or (S)erpentine: from the colour changes along the path'],
]);
const kKeyWaitGloss = 'The program waits for any key.';
const kLengthFormat = new Intl.NumberFormat('en', { maximumFractionDigits: 3 });
const walkGloss = (octave, length) => `Playing: 0–9 pitch register (now ${octave}), ` +
  `+ − note length (now × ${kLengthFormat.format(length)}), * resets it, / ends.`;

const follow = {
  runs: -1,
  status: -1,  // the status's version last seen
  waiting: '',  // what the program waits for: '', 'key', 'question', 'walk'
  textAt: 0,  // characters of the run's console text mirrored
  partial: '',  // the line being written
  open: null,  // the live region's line that shows `partial`, if any
  octave: null, length: null,  // the walk's, as last said
  saidAt: -Infinity,
  sayTimer: null,
  waits: 0,
};

function trimQuestion(text) { return text.replace(/[ :]+$/, ''); }

// A line of the program's into the live region (in Italian, as written);
// `english`, if any, after it.
function sayLine(text, english = '') {
  const log = $('said');
  const line = document.createElement('p');
  line.lang = 'it';
  line.textContent = text;
  if (english) {
    const gloss = document.createElement('span');
    gloss.lang = 'en';
    gloss.textContent = text ? ' (' + english + ')' : english;
    line.append(gloss);
  }
  log.append(line);
  while (log.childElementCount > kSaidLines) log.firstElementChild.remove();
  return line;
}

// The console's text, line by line: a line is said once it ends, or once
// the program waits with it unfinished (a question, "press a key"); the
// rest of such a line (the answer typed) is added to it when it ends.
function takeText(text) {
  const lines = (follow.partial + text).split('\n');
  follow.partial = lines.pop();
  for (const line of lines) {
    if (follow.open) {
      const shown = follow.open.dataset.text;
      const rest = line.startsWith(shown) ? line.slice(shown.length) : line;
      // The answer after the question, before its English.
      if (rest.trim()) follow.open.insertBefore(document.createTextNode(' ' + rest.trim()), follow.open.querySelector('span'));
      follow.open = null;
    } else if (line.trim()) {
      sayLine(line.trim());
    }
  }
}

// The unfinished line the program waits on, said (with its gloss).
function sayPartial(english) {
  if (follow.open || !follow.partial.trim()) return;
  follow.open = sayLine(follow.partial.trim(), english);
  follow.open.dataset.text = follow.partial;
}

function showGloss(text) {
  const gloss = $('gloss');
  if (gloss.textContent !== text) gloss.textContent = text;
  if (gloss.hidden !== !text) gloss.hidden = !text;
}

// The walk's octave and note length, said briefly and at most every
// kAnnounceEveryMs: the last values when the time comes.
function sayWalk(octave, length) {
  const parts = [];
  if (follow.octave !== null && octave !== follow.octave) parts.push('octave ' + octave);
  if (follow.length !== null && length !== follow.length) parts.push('length × ' + kLengthFormat.format(length));
  if (follow.octave === null) { follow.octave = octave; follow.length = length; }
  if (!parts.length || follow.sayTimer !== null) return;
  const wait = Math.max(0, follow.saidAt + kAnnounceEveryMs - performance.now());
  follow.sayTimer = setTimeout(() => {
    follow.sayTimer = null;
    const m = state.machine;
    if (!m || m._lum_status_activity() !== 3) return;
    const now = { octave: m._lum_status_octave(), length: m._lum_status_length() };
    const said = [];
    if (now.octave !== follow.octave) said.push('octave ' + now.octave);
    if (now.length !== follow.length) said.push('length × ' + kLengthFormat.format(now.length));
    follow.octave = now.octave;
    follow.length = now.length;
    if (!said.length) return;
    follow.saidAt = performance.now();
    say('walk-said', said.join(', '));
  }, wait);
}

// Looks at what the program wrote and waits for, at each frame.
function followProgram(m) {
  const runs = m._lum_runs();
  if (runs !== follow.runs) {
    if (follow.runs > 0) sayLine('', 'the program starts again');
    follow.runs = runs;
    follow.textAt = 0;
    follow.partial = '';
    follow.open = null;
    follow.octave = follow.length = null;
    follow.status = -1;
  }
  if (m._lum_text_end() !== follow.textAt) {
    const text = m.UTF8ToString(m._lum_text_since(follow.textAt));
    follow.textAt = m._lum_text_until();
    takeText(text);
  }
  const version = m._lum_status_read();
  if (version === follow.status) return;
  follow.status = version;
  const activity = m._lum_status_activity();
  if (activity === 1 || activity === 2) ++follow.waits;
  if (activity === 2) {
    const question = trimQuestion(m.UTF8ToString(m._lum_status_question()));
    const english = kGlosses.get(question) || '';
    follow.waiting = 'question';
    showGloss(english);
    if (follow.partial.trim()) {
      sayPartial(english);
    } else {
      follow.open = null;
      sayLine(question, english);
    }
  } else if (activity === 1) {
    follow.waiting = 'key';
    showGloss(kKeyWaitGloss);
    sayPartial('');
  } else if (activity === 3) {
    follow.waiting = 'walk';
    const octave = m._lum_status_octave(), length = m._lum_status_length();
    showGloss(walkGloss(octave, length));
    sayWalk(octave, length);
  } else {
    follow.waiting = '';
    showGloss('');
  }
}

// The end: its line and the downloads brought into view.
function showEnd(m) {
  followProgram(m);
  sayPartial('');
  showGloss('');
  follow.waiting = '';
  say('run-status', 'The program ended (exit code ' + m._lum_exit_code() + '). Its files:');
  const played = $('played');
  played.classList.add('ended');
  played.scrollIntoView({ block: 'nearest' });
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
  // Tab and Shift+Tab go from control to control, the screen among them,
  // as on any page: the keyboard alone reaches everything (the program
  // never sees them; a key script still types {Tab}).
  if (e.key === 'Tab') return;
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

// A key of the keypad, named as a key script names it: typed as the
// script, and so as the keyboard, types it.
function tap(key) {
  resumeSound();
  wake();
  if (state.machine) withString(key, (name) => state.machine._lum_tap(name));
}

function showKeypad(shown) {
  $('keypad').hidden = !shown;
  const toggle = $('keypad-toggle');
  toggle.setAttribute('aria-expanded', String(shown));
  toggle.textContent = shown ? 'Hide the keypad' : 'Show the keypad';
}

// --- the user's picture ---
// The size a picture's header gives, before anything decodes it: PNG
// IHDR, GIF logical screen, JPEG SOFn, WebP VP8 / VP8L / VP8X, BMP. null
// for a file none of these, or one whose header is cut short.
async function pictureSize(file) {
  const read = async (at, length) => new DataView(await file.slice(at, at + length).arrayBuffer());
  const head = await read(0, 32);
  const byte = (i) => (i < head.byteLength ? head.getUint8(i) : -1);
  const is = (at, text) => [...text].every((c, i) => byte(at + i) === c.charCodeAt(0));
  if (head.byteLength >= 24 && byte(0) === 0x89 && is(1, 'PNG\r\n\x1a\n') && is(12, 'IHDR')) {
    return { width: head.getUint32(16), height: head.getUint32(20) };
  }
  if (head.byteLength >= 10 && (is(0, 'GIF87a') || is(0, 'GIF89a'))) {
    return { width: head.getUint16(6, true), height: head.getUint16(8, true) };
  }
  if (head.byteLength >= 30 && is(0, 'RIFF') && is(8, 'WEBP')) {
    if (is(12, 'VP8 ') && byte(23) === 0x9d && byte(24) === 0x01 && byte(25) === 0x2a) {
      return { width: head.getUint16(26, true) & 0x3fff, height: head.getUint16(28, true) & 0x3fff };
    }
    if (is(12, 'VP8L') && byte(20) === 0x2f) {
      const bits = head.getUint32(21, true);
      return { width: (bits & 0x3fff) + 1, height: ((bits >>> 14) & 0x3fff) + 1 };
    }
    if (is(12, 'VP8X')) {
      const u24 = (i) => byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16;
      return { width: u24(24) + 1, height: u24(27) + 1 };
    }
    return null;
  }
  if (head.byteLength >= 26 && is(0, 'BM')) {
    const header = head.getUint32(14, true);
    if (header === 12) return { width: head.getUint16(18, true), height: head.getUint16(20, true) };
    if (header >= 40) return { width: Math.abs(head.getInt32(18, true)), height: Math.abs(head.getInt32(22, true)) };
    return null;
  }
  if (byte(0) === 0xff && byte(1) === 0xd8) {
    // The segments up to the frame's header, each by its length.
    let at = 2;
    for (let segments = 0; segments < 4096 && at + 9 <= file.size; ++segments) {
      const s = await read(at, 10);
      if (s.getUint8(0) !== 0xff) return null;
      const marker = s.getUint8(1);
      if (marker === 0xff) { ++at; continue; }  // fill
      if (marker === 0xd8 || marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) { at += 2; continue; }
      if (marker === 0xd9 || marker === 0xda) return null;  // no frame before the scan
      if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
        return { width: s.getUint16(7), height: s.getUint16(5) };
      }
      at += 2 + s.getUint16(2);
    }
    return null;
  }
  return null;
}

const kLimitText = `at most ${kMaxPicturePixels / 1e6} million pixels and ${kMaxPictureSide} a side`;

function tooLarge(width, height) {
  return width * height > kMaxPicturePixels || width > kMaxPictureSide || height > kMaxPictureSide;
}

async function takePicture(file) {
  if (!file) return;
  const m = state.machine;
  say('picture-status', 'Reading ' + file.name + '…');
  let size = null;
  try {
    size = await pictureSize(file);
  } catch {
    say('picture-status', file.name + ': cannot be read.');
    return;
  }
  if (!size) {
    say('picture-status', file.name + ': not a PNG, JPEG, GIF, WebP or BMP picture.');
    return;
  }
  if (size.width === 0 || size.height === 0) {
    say('picture-status', file.name + ': a picture of no pixels.');
    return;
  }
  if (tooLarge(size.width, size.height)) {
    say('picture-status', `${file.name}: too large (${size.width} × ${size.height}): ${kLimitText}.`);
    return;
  }
  let bitmap;
  try {
    bitmap = await createImageBitmap(file, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  } catch {
    say('picture-status', file.name + ': not a picture this browser can read.');
    return;
  }
  if (tooLarge(bitmap.width, bitmap.height)) {
    say('picture-status', `${file.name}: too large (${bitmap.width} × ${bitmap.height}): ${kLimitText}.`);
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
  const forSound = $('prepare').value === 'sound';
  const bytes = m._lum_convert(at, work.width, work.height, mode, Number($('fit').value),
                               Number($('dither').value), forSound ? 1 : 0);
  m._free(at);
  if (bytes < 0) {
    say('picture-status', file.name + ': ' + m.UTF8ToString(m._lum_error()));
    return;
  }
  state.pictureMode = mode;
  const typed = state.keys ? 'the address\'s key script plays first' : `${mode} is typed for you as the mode`;
  const prepared = forSound ? 'prepared for sound' : 'prepared for its look';
  say('picture-status', `${file.name} is luminota.bsv for mode ${mode}, ${prepared} (${bytes} bytes); ${typed}.`);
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

// The mode and dither that go with a preparation: sound has a mode of its
// own and no dither to choose.
function choosePreparation(m, prepare) {
  $('prepare').value = prepare;
  $('mode').value = String(prepare === 'sound' ? m._lum_sound_mode() : kPictureDefaults.lookMode);
  $('dither').disabled = prepare === 'sound';
}

async function main() {
  $('dither').value = String(kPictureDefaults.dither);
  // On a touch screen the keypad is there from the start.
  showKeypad(navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches);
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
  choosePreparation(m, kPictureDefaults.prepare);
  $('prepare').addEventListener('change', (e) => choosePreparation(m, e.target.value));
  state.machine = m;
  m.FS.mkdir('/drive');
  m.FS.mkdir('/out');
  const bytes = await example;
  if (bytes) m.FS.writeFile('/drive/luminota.bsv', new Uint8Array(bytes));
  await openSound(m);
  resumeSound();
  if (takeAddressScript()) startRun();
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
  for (const b of document.querySelectorAll('#keypad button[data-key]')) {
    b.addEventListener('click', () => tap(b.dataset.key));
  }
  $('keypad-toggle').addEventListener('click', () => showKeypad($('keypad').hidden));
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
    if (takeAddressScript()) startRun();
  });
  screenBox.focus();
}

api.ready = main().catch((e) => { api.error = String(e); say('run-status', 'Failed: ' + e); });
