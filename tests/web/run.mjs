// The page's tests in headless Chromium: the page against the native
// headless program on the same picture and keys.
//   node tests/web/run.mjs --site build/web/site --luminota build/release/src/luminota \
//        --image build/release/tools/luminota-image [--only NAME]
import { execFileSync, spawnSync } from 'node:child_process';
import { get } from 'node:http';
import { createRequire } from 'node:module';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync, copyFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../web/serve.mjs';
import { openBrowser } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, '../..');
const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []));
const site = resolve(args.site || join(source, 'build/web/site'));
const luminota = resolve(args.luminota || join(source, 'build/release/src/luminota'));
const imageTool = resolve(args.image || join(source, 'build/release/tools/luminota-image'));

const kTicksPerSecond = 1193182 / 2048;
// The longest a test waits for the page's own sign of a state it must reach.
const kPatienceMs = 120000;

// --- the headless reference ---
function headless(keys, bsv) {
  const dir = mkdtempSync(join(tmpdir(), 'luminota-web-ref-'));
  try {
    copyFileSync(bsv, join(dir, 'luminota.bsv'));
    const run = spawnSync(luminota, ['--headless', '--dir', dir, '--type', keys, '--wav',
      join(dir, 'h.wav'), '--wav-float', '--tone-log', join(dir, 'h.csv'), '--snapshot-dir',
      join(dir, 'shots')], { stdio: ['ignore', 'ignore', 'pipe'], encoding: 'utf8' });
    // 3: the script was used up at a key wait, where the page's keys go on.
    if (run.status !== 0 && run.status !== 3) throw new Error(`headless run failed: ${run.stderr}`);
    const shots = readdirSync(join(dir, 'shots')).sort();
    let copy = null;
    try { copy = readFileSync(join(dir, 'LUMINOTA.TON')); } catch { /* none saved */ }
    return {
      copy,
      toneLog: readFileSync(join(dir, 'h.csv'), 'utf8'),
      samples: wavFloats(readFileSync(join(dir, 'h.wav'))),
      shots: shots.map((name) => ({ name, png: readFileSync(join(dir, 'shots', name)) })),
    };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function wavFloats(bytes) {
  const at = bytes.indexOf('data');
  const size = bytes.readUInt32LE(at + 4);
  return new Float32Array(bytes.buffer.slice(bytes.byteOffset + at + 8, bytes.byteOffset + at + 8 + size));
}

// The tick of the first tile's tone: where the walk's sound begins.
function walkTick(toneLog) {
  return Number(toneLog.split('\n')[2].split(',')[1]);
}

// The tone log without the ticks at which the calls returned (in real time
// a call may find the tone before still sounding or already begun; what is
// queued, and so heard, is the same).
function withoutTicks(toneLog) {
  return toneLog.split('\n').map((row) => row.split(',').filter((_, i) => i !== 1).join(',')).join('\n');
}

// The page's program reaches the walk a little later in machine time (it
// takes real time to read and draw the picture); the headless run waits as
// long for the last key before the walk, the first key with a wait of its
// own being the first live key.
function keysWaitingFor(keys, tick) {
  const first = keys.indexOf('{wait');
  const wait = `{wait ${(tick / kTicksPerSecond).toFixed(9)}}`;
  return keys.slice(0, first - 1) + wait + keys.slice(first - 1);
}

// --- the page ---
async function openPage(browser, base, hash, started = true) {
  const page = await browser.context.newPage();
  page.on('pageerror', (e) => console.log('  page error:', e.message));
  await page.goto(base + '#' + hash);
  await page.waitForFunction((run) => window.luminota && (run ? luminota.runs() > 0 : luminota.error),
    started, { timeout: 20000 });
  return page;
}

async function waitFinished(page, runs, seconds) {
  await page.waitForFunction((n) => luminota.runs() >= n && luminota.finished(), runs,
    { timeout: seconds * 1000, polling: 250 });
}

// Pixels of the canvas that differ from the PNG drawn as the page draws it:
// stretched to the canvas, nearest sampling at pixel centres; at a turn of
// the blink with the cursor shown (`withCursor`) or not.
async function canvasDifferences(page, png, withCursor = false) {
  return page.evaluate(async ([base64, withCursor]) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
      { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const w = bitmap.width, h = bitmap.height;
    const work = new OffscreenCanvas(w, h).getContext('2d');
    work.drawImage(bitmap, 0, 0);
    const want = work.getImageData(0, 0, w, h).data;
    for (let tries = 0; tries < 50; ++tries) {
      if (luminota.cursorShown() === withCursor) break;
      await new Promise((done) => setTimeout(done, 20));
    }
    const screen = document.getElementById('screen');
    const W = screen.width, H = screen.height;
    const got = screen.getContext('2d').getImageData(0, 0, W, H).data;
    let differ = 0;
    for (let y = 0; y < H; ++y) {
      const sy = Math.floor((2 * y + 1) * h / (2 * H));
      for (let x = 0; x < W; ++x) {
        const sx = Math.floor((2 * x + 1) * w / (2 * W));
        const a = 4 * (y * W + x), b = 4 * (sy * w + sx);
        if (got[a] !== want[b] || got[a + 1] !== want[b + 1] || got[a + 2] !== want[b + 2]) ++differ;
      }
    }
    return { differ, size: [W, H], source: [w, h] };
  }, [png.toString('base64'), withCursor]);
}

// The canvas against a headless PNG, looked at again after each of the
// page's frames while they catch up with its keys; the patience only
// guards against a hang.
async function canvasBecomes(page, png) {
  const end = Date.now() + kPatienceMs;
  for (;;) {
    const d = await canvasDifferences(page, png);
    if (d.differ === 0 || Date.now() > end) return d;
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
  }
}

async function pageSamples(page) {
  const samples = await page.evaluate(async () => {
    const all = await luminota.samples();
    return all ? Array.from(all.subarray(luminota.runBase())) : null;
  });
  return samples ? Float32Array.from(samples) : null;
}

function firstDifference(expected, got, count) {
  for (let i = 0; i < count; ++i) if (expected[i] !== got[i]) return i;
  return -1;
}

// --- the tests ---
const tests = [];
const test = (name, body) => tests.push({ name, body });
const check = (ok, what) => { if (!ok) throw new Error(what); };

test('the tour in the address plays as headless', async (browser, base) => {
  const keys = readFileSync(join(source, 'examples/tour.keys'), 'utf8');
  const page = await openPage(browser, base, 'record=1&keys=' + encodeURIComponent(keys));
  await waitFinished(page, 1, 240);
  check(await page.evaluate(() => luminota.exitCode()) === 0, 'the program did not end with 0');
  const toneLog = await page.evaluate(() => luminota.toneLog());
  const samples = await pageSamples(page);
  const ref = headless(keysWaitingFor(keys, walkTick(toneLog)), join(site, 'luminota.bsv'));
  check(toneLog.split('\n').length > 100, 'the tone log has too few rows');
  check(withoutTicks(toneLog) === withoutTicks(ref.toneLog), 'the tone log differs from the headless one');
  // Headless the sound is cut where the run ended: compare up to a little
  // before, where the cut's band-limited edge begins.
  const compared = ref.samples.length - 64;
  check(compared > 48000 * 60, 'the headless WAV is too short');
  check(samples && samples.length >= compared, `the worklet played ${samples ? samples.length : 0} samples, not ${compared}`);
  const at = firstDifference(ref.samples, samples, compared);
  check(at < 0, `the worklet's sample ${at} differs from the headless WAV`);
  const end = ref.shots.find((s) => s.name.endsWith('-end.png'));
  const d = await canvasDifferences(page, end.png);
  check(d.differ === 0, `${d.differ} pixels of the ${d.size} canvas differ from the end snapshot`);
  // What the page offers for download at the end.
  const files = {};
  for (const name of ['LUMINOTA.TON', 'luminota.wav', 'luminota.mid', 'luminota-tones.csv']) {
    const [download] = await Promise.all([page.waitForEvent('download'),
      page.click(`button[data-name="${name}"]`)]);
    check(download.suggestedFilename() === name, `the download is named ${download.suggestedFilename()}`);
    files[name] = readFileSync(await download.path());
  }
  check(ref.copy && Buffer.compare(files['LUMINOTA.TON'], ref.copy) === 0, 'the copy file differs from the headless one');
  check(files['luminota-tones.csv'].toString() === toneLog, 'the tone log download is not the tone log');
  check(files['luminota.mid'].subarray(0, 4).toString() === 'MThd', 'the MIDI download is no MIDI file');
  const wav = files['luminota.wav'];
  check(wav.subarray(0, 4).toString() === 'RIFF' && wav.readUInt32LE(wav.indexOf('data') + 4) >= 2 * compared,
    'the WAV download does not hold what was played');
  await page.close();
});

test('a prompt in silence suspends the sound, and the machine plays on after it', async (browser, base) => {
  const tour = readFileSync(join(source, 'examples/tour.keys'), 'utf8');
  // The tour's dialogue without the Enter that starts the walk: the script
  // is used up at that prompt, where the page suspends its sound.
  const dialogue = tour.slice(0, tour.indexOf('{wait') - 1);
  const page = await openPage(browser, base, 'record=1&keys=' + encodeURIComponent(dialogue));
  await page.waitForFunction(() => luminota.audioState() === 'suspended', null, { timeout: 20000, polling: 100 });
  // Where the machine's time stood: it paces its ticks ahead of the frames
  // taken, which stand still while it sleeps at the prompt.
  const suspendedFrames = await page.evaluate(() => luminota.samplesTaken());
  // Three seconds of the page's own clock, the sound suspended all along.
  const held = await page.waitForFunction((from) => {
    if (luminota.audioState() !== 'suspended') return 'resumed';
    return performance.now() >= from + 3000 ? 'held' : false;
  }, await page.evaluate(() => performance.now()), { timeout: 60000, polling: 100 }).then((h) => h.jsonValue());
  check(held === 'held', 'the sound did not stay suspended');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => luminota.audioState() === 'running', null, { timeout: 5000, polling: 50 });
  const walkAt = await page.waitForFunction(() => {
    const log = luminota.toneLog();
    return log && log.split('\n').length > 3 ? Number(log.split('\n')[2].split(',')[1]) : 0;
  }, null, { timeout: 10000, polling: 100 }).then((h) => h.jsonValue());
  // The machine's time went on while the sound was suspended: the walk
  // began three seconds of it after the suspension (half a second spared).
  const suspendedSeconds = suspendedFrames / 48000;
  check(walkAt / kTicksPerSecond > suspendedSeconds + 2.5, `the walk began at ${(walkAt / kTicksPerSecond).toFixed(2)} s of machine time, after ${suspendedSeconds.toFixed(2)} s of it and 3 s suspended`);
  // Three seconds of the walk heard.
  const compared = Math.ceil((walkAt / kTicksPerSecond + 3) * 48000);
  await page.waitForFunction((n) => luminota.samplesTaken() >= n, compared + 48000, { timeout: 20000, polling: 250 });
  const samples = await pageSamples(page);
  const ref = headless(`${dialogue}{wait ${(walkAt / kTicksPerSecond).toFixed(9)}}\n`, join(site, 'luminota.bsv'));
  check(ref.samples.length > compared, 'the headless WAV is too short');
  check(samples && samples.length >= compared, `the worklet took ${samples ? samples.length : 0} samples, not ${compared}`);
  const at = firstDifference(ref.samples, samples, compared);
  check(at < 0, `the page's sample ${at} (the suspended span as silence) differs from the headless WAV`);
  await page.close();
});

test('keys typed on the page reach the program as in the window', async (browser, base) => {
  const page = await openPage(browser, base, '');
  await page.waitForFunction(() => luminota.firstPromptMs !== null, null, { timeout: 10000 });
  await page.keyboard.type('13');
  await page.keyboard.press('Enter');
  await page.keyboard.press('x');
  const ref = headless('13{Enter}x', join(site, 'luminota.bsv'));
  const want = ref.shots.filter((s) => s.name.endsWith('-key.png')).pop();
  const d = await canvasBecomes(page, want.png);
  check(d.differ === 0, `${d.differ} pixels differ from the headless screen after the same keys`);
  const first = await canvasDifferences(page, ref.shots[0].png);
  check(first.differ > 0, 'the screen is still the first prompt');
  // Alt+Enter is the page's full screen, never the program's key.
  await page.keyboard.press('Alt+Enter');
  await page.waitForFunction(() => document.fullscreenElement?.id === 'screen-box', null, { timeout: 5000 });
  await page.keyboard.press('Alt+Enter');
  await page.waitForFunction(() => !document.fullscreenElement, null, { timeout: 5000 });
  check((await canvasDifferences(page, want.png)).differ === 0, 'Alt+Enter reached the program');
  await page.close();
});

// Over two seconds (frames, then the timer at rest), what the cursor's
// canvas holds in each turn of the blink and where it lies. The text
// cursor's: the underline's colour in the turns that show it, nothing in the
// others. A graphics screen's cursor block's: nothing in the turns that show
// it (the screen's canvas has it), in the others opaque pixels, each unlike
// the block's on the screen's canvas and, given `under` (RGBA), those.
async function watchCursor(page, under = null) {
  return page.evaluate(async (under) => {
    const kBlinkMs = 8 * 1000 / 60;
    const screenCanvas = document.getElementById('screen');
    const screen = screenCanvas.getBoundingClientRect();
    const cursor = document.getElementById('cursor');
    const ratio = window.devicePixelRatio || 1;
    const box = luminota.cursorBox();
    const where = cursor.getBoundingClientRect();
    const out = { box, placed: [(where.left - screen.left) * ratio, (where.top - screen.top) * ratio,
      where.width * ratio, where.height * ratio], wrong: [], turns: 0, shown: 0, hidden: 0 };
    const block = screenCanvas.getContext('2d').getImageData(box.x, box.y, box.width, box.height).data;
    const colour = [1, 3, 5].map((i) => parseInt(box.colour.slice(i, i + 2), 16));
    const blinks = luminota.blinks();
    for (let end = performance.now() + 2000; performance.now() < end;) {
      await new Promise((done) => setTimeout(done, 17));
      const t = performance.now();
      const into = t % kBlinkMs;
      if (into < 30 || kBlinkMs - into < 5) continue;  // a frame or the timer may be on its way
      const on = Math.floor(t / kBlinkMs) % 2 === 0;
      const px = cursor.getContext('2d').getImageData(0, 0, cursor.width, cursor.height).data;
      const all = px.length / 4;
      let clear = 0, filled = 0, unlike = 0, wrongUnder = 0;
      for (let i = 0; i < px.length; i += 4) {
        if (px[i + 3] === 0) ++clear;
        if (px[i + 3] !== 255) continue;
        if (px[i] === colour[0] && px[i + 1] === colour[1] && px[i + 2] === colour[2]) ++filled;
        if (px[i] !== block[i] || px[i + 1] !== block[i + 1] || px[i + 2] !== block[i + 2]) ++unlike;
        if (under && (px[i] !== under[i] || px[i + 1] !== under[i + 1] || px[i + 2] !== under[i + 2])) ++wrongUnder;
      }
      let wrong = luminota.cursorShown() !== on ? 'the turn' : null;
      if (cursor.width !== box.width || cursor.height !== box.height) {
        wrong = `a canvas of ${cursor.width} x ${cursor.height}`;
      } else if (on !== box.block) {
        if (!box.block && filled !== all) wrong = `${all - filled} pixels not the underline`;
      } else if (clear !== all) {
        wrong = `${all - clear} pixels drawn`;
      }
      if (box.block && !on) {
        if (unlike !== all) wrong = `${all - unlike} pixels as the block or not opaque`;
        else if (wrongUnder) wrong = `${wrongUnder} pixels not those under the block`;
      }
      if (on) ++out.shown; else ++out.hidden;
      if (wrong) out.wrong.push(`${t.toFixed(0)} ms: ${wrong}`);
    }
    out.turns = luminota.blinks() - blinks;
    return out;
  }, under);
}

// The source pixel a canvas pixel shows, `out` canvas pixels showing
// `size` (nearest, at pixel centres), and the canvas pixels [first, end)
// that show source pixels [from, to).
function sourceOf(o, out, size) {
  return Math.floor((2 * o + 1) * size / (2 * out));
}
function canvasSpan(out, size, from, to) {
  let first = -1, end = -1;
  for (let o = 0; o < out; ++o) {
    const s = sourceOf(o, out, size);
    if (s < from || s >= to) continue;
    if (first < 0) first = o;
    end = o + 1;
  }
  return [first, end];
}

function checkBlink(seen, what) {
  check(seen.wrong.length === 0, `${what}: the cursor's canvas was not as its turn at ${seen.wrong.slice(0, 5).join('; ')}`);
  check(seen.shown > 0 && seen.hidden > 0, `${what}: no look fell in a turn with the cursor or in one without`);
  check(seen.turns >= 13 && seen.turns <= 17, `${what}: ${seen.turns} turns of the blink in 2 s, not 15`);
  const { box } = seen;
  check(seen.placed.every((v, i) => Math.abs(v - [box.x, box.y, box.width, box.height][i]) < 0.01),
    `${what}: the cursor's canvas is at ${seen.placed}, not over its box ${JSON.stringify(box)}`);
}

test('the cursor blinks on its own canvas over its cell, the screen as headless', async (browser, base) => {
  const page = await openPage(browser, base, '');
  await page.waitForFunction(() => luminota.firstPromptMs !== null && luminota.cursorBox() !== null,
    null, { timeout: 10000 });
  const before = await page.evaluate(() => luminota.cursorBox());
  const scale = await page.evaluate(() => luminota.canvasScale());
  await page.keyboard.type('13');
  // Two letters on, or the test's check below tells where it went.
  await page.waitForFunction((x) => luminota.cursorBox()?.x === x, before.x + 16 * scale,
    { timeout: 5000 }).catch(() => {});
  // The headless run's screen where its script is used up: 13 typed.
  const ref = headless('13', join(site, 'luminota.bsv'));
  const want = ref.shots.find((s) => s.name.endsWith('-end.png'));
  // The cursor's canvas shows the underline in the turns of the blink that
  // have it and nothing in the others, sits over the cell, and the screen's
  // canvas never has it.
  const seen = await watchCursor(page);
  checkBlink(seen, 'the text cursor');
  const { box } = seen;
  // The underline of the cell two columns on: scan lines 13 and 14 of 16,
  // the 400 lines of the text screen drawn 480 high.
  check(box.x === before.x + 16 * scale && box.y === before.y && box.width === 8 * scale,
    `the cursor went from ${JSON.stringify(before)} to ${JSON.stringify(box)} for two letters`);
  check(box.height >= 2 * scale && box.height <= 3 * scale && box.colour === '#aaaaaa',
    `the cursor's box ${JSON.stringify(box)} is no underline of attribute 7`);
  const d = await canvasDifferences(page, want.png, true);
  check(d.differ === 0, `${d.differ} pixels of the screen's canvas differ from the headless screen, the cursor shown`);
  await page.close();
});

test('a graphics screen\'s cursor block blinks on the cursor\'s canvas, the screen as headless', async (browser, base) => {
  // The tour's dialogue up to its first prompt on the 320 x 200 screen.
  const keys = '13{Enter}{Enter}{Enter}';
  const page = await openPage(browser, base, 'keys=' + encodeURIComponent(keys));
  await page.waitForFunction(() => luminota.cursorBox()?.block === true, null, { timeout: 20000 });
  const scale = await page.evaluate(() => luminota.canvasScale());
  const first = await watchCursor(page);
  checkBlink(first, 'at the prompt');
  const box = first.box;
  // The block fills the 8-pixel cell, 320 columns drawn 640 wide.
  check(box.width === 16 * scale && box.height >= 8 * scale,
    `the block's box ${JSON.stringify(box)} is not a cell of the 320 x 200 screen at scale ${scale}`);
  const ref = headless(keys, join(site, 'luminota.bsv'));
  const shot = ref.shots.find((s) => s.name.endsWith('-end.png'));
  for (const withCursor of [true, false]) {
    const d = await canvasDifferences(page, shot.png, withCursor);
    check(d.differ === 0, `${d.differ} pixels of the screen's canvas differ from the headless screen with the block, ${withCursor ? 'in a turn with it' : 'in a turn without'}`);
  }
  // The cell the block goes to with the next letter, as the screen shows it
  // now: under the block there, once it is.
  const ahead = await page.evaluate((b) => Array.from(document.getElementById('screen').getContext('2d')
    .getImageData(b.x + b.width, b.y, b.width, b.height).data), box);
  await page.keyboard.press('0');
  await page.waitForFunction((x) => luminota.cursorBox()?.x === x, box.x + box.width, { timeout: 5000 })
    .catch(() => {});
  const next = await watchCursor(page, ahead);
  check(next.box.block && next.box.x === box.x + box.width && next.box.y === box.y &&
    next.box.width === box.width && next.box.height === box.height,
    `the block went from ${JSON.stringify(box)} to ${JSON.stringify(next.box)} for a letter`);
  checkBlink(next, 'a letter on');
  const typed = headless(keys + '0', join(site, 'luminota.bsv')).shots.find((s) => s.name.endsWith('-end.png'));
  const d = await canvasDifferences(page, typed.png, false);
  check(d.differ === 0, `${d.differ} pixels of the screen's canvas differ from the headless screen after the letter`);
  // The block's rows of the 200-line screen: a whole cell, whose canvas rows
  // (2.4 a row at scale 1) are the box's; at scale 2 they fall otherwise.
  const rows = [sourceOf(box.y, 480 * scale, 200), sourceOf(box.y + box.height - 1, 480 * scale, 200) + 1];
  check(rows[0] % 8 === 0 && rows[1] - rows[0] === 8 &&
    canvasSpan(480 * scale, 200, ...rows).join() === [box.y, box.y + box.height].join(),
    `the block's box ${JSON.stringify(box)} is not the canvas rows of a cell`);
  await page.setViewportSize({ width: 1800, height: 1300 });
  await page.waitForFunction((s) => luminota.canvasScale() === s && luminota.cursorBox()?.width === 16 * s,
    2 * scale, { timeout: 5000 });
  const big = await watchCursor(page);
  checkBlink(big, `at scale ${2 * scale}`);
  const [y, yEnd] = canvasSpan(960 * scale, 200, ...rows);
  check(big.box.block && big.box.x === 2 * next.box.x && big.box.y === y && big.box.height === yEnd - y,
    `at scale ${2 * scale} the block's box is ${JSON.stringify(big.box)}, not rows [${y}, ${yEnd})`);
  const bigger = await canvasDifferences(page, typed.png, false);
  check(bigger.differ === 0, `${bigger.differ} pixels of the ${bigger.size} canvas differ from the headless screen`);
  await page.close();
});

test('text typed on the page goes through code page 437', async (browser, base) => {
  const page = await openPage(browser, base, '');
  await page.waitForFunction(() => luminota.firstPromptMs !== null, null, { timeout: 10000 });
  // One key at a time, each once the program waits again or has had time
  // to (a key typed ahead may meet a flush of the buffer, on the desktop too).
  const press = async (send) => {
    const waits = await page.evaluate(() => luminota.keyWaits());
    await send();
    await page.waitForFunction((n) => luminota.keyWaits() > n, waits, { timeout: 300 }).catch(() => {});
  };
  for (const key of ['1', '3', 'Enter', 'Enter', 'Enter', '0', 'Enter']) {
    await press(() => page.keyboard.press(key));
  }
  // The key of an Italian keyboard that types è.
  await press(() => page.evaluate(() => window.dispatchEvent(
    new KeyboardEvent('keydown', { key: 'è', code: 'BracketLeft', bubbles: true }))));
  const ref = headless('13{Enter}{Enter}{Enter}0{Enter}è', join(site, 'luminota.bsv'));
  const d = await canvasDifferences(page, ref.shots[ref.shots.length - 1].png);
  check(d.differ === 0, `${d.differ} pixels differ from the headless screen with è typed`);
  await page.close();
});

test('a picture given through the file input plays', async (browser, base) => {
  const tour = readFileSync(join(source, 'examples/tour.keys'), 'utf8');
  // The tour's dialogue, a second of the walk, then the end.
  const keys = tour.slice(0, tour.indexOf('{wait')) + '{wait 2}/{wait 1}{Enter}{wait 1}{Enter}{wait 1}{Enter}';
  const page = await openPage(browser, base, 'keys=' + encodeURIComponent(keys));
  // A picture of our own, made by the browser: bands of colour, a circle.
  const png = Buffer.from(await page.evaluate(async () => {
    const c = new OffscreenCanvas(400, 300);
    const g = c.getContext('2d');
    for (let i = 0; i < 8; ++i) { g.fillStyle = `hsl(${i * 45}, 80%, 50%)`; g.fillRect(i * 50, 0, 50, 300); }
    g.fillStyle = '#fff';
    g.beginPath(); g.arc(200, 150, 80, 0, 2 * Math.PI); g.fill();
    return Array.from(new Uint8Array(await (await c.convertToBlob({ type: 'image/png' })).arrayBuffer()));
  }));
  // Its look in mode 13, as the tour answers.
  await page.selectOption('#prepare', 'look');
  check(await page.inputValue('#mode') === '13', 'its look is not prepared for mode 13');
  await page.selectOption('#dither', '1');
  const runs = await page.evaluate(() => luminota.runs());
  await page.setInputFiles('#picture', { name: 'bands.png', mimeType: 'image/png', buffer: png });
  await waitFinished(page, runs + 1, 60);
  const bsv = Buffer.from(await page.evaluate(() => Array.from(luminota.readFile('/drive/luminota.bsv'))));
  const dir = mkdtempSync(join(tmpdir(), 'luminota-web-picture-'));
  try {
    writeFileSync(join(dir, 'bands.png'), png);
    execFileSync(imageTool, ['to-bsv', join(dir, 'bands.png'), join(dir, 'native.bsv'), '--mode', '13'],
      { stdio: 'ignore' });
    check(Buffer.compare(bsv, readFileSync(join(dir, 'native.bsv'))) === 0,
      'the page made another luminota.bsv than the converter');
    const toneLog = await page.evaluate(() => luminota.toneLog());
    const ref = headless(keysWaitingFor(keys, walkTick(toneLog)), join(dir, 'native.bsv'));
    check(toneLog.split('\n').length > 5, 'the picture played no tones');
    check(withoutTicks(toneLog) === withoutTicks(ref.toneLog), 'the tone log differs from the headless one');
    const copy = await page.evaluate(() => luminota.readFile('/drive/LUMINOTA.TON') !== null);
    check(copy, 'no copy file on the drive');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  await page.close();
});

test('a bad key script in the address is refused with one line', async (browser, base) => {
  const page = await openPage(browser, base, 'keys=' + encodeURIComponent('{NoSuchKey}'), false);
  const error = await page.evaluate(() => luminota.error);
  check(error.startsWith('the key script') && !error.includes('\n'), `not one line: ${error}`);
  check(await page.evaluate(() => luminota.runs()) === 0, 'the program ran all the same');
  await page.close();
});

test('once loaded the page works offline', async (browser, base) => {
  const page = await openPage(browser, base, '');
  await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration())?.active,
    null, { timeout: 10000, polling: 100 });
  // The worker keeps the files it fetched once it controls the page.
  await page.reload();
  await page.waitForFunction(() => window.luminota && luminota.runs() > 0, null, { timeout: 20000 });
  await browser.context.setOffline(true);
  try {
    await page.reload();
    await page.waitForFunction(() => window.luminota && luminota.firstPromptMs !== null, null,
      { timeout: 20000 });
    check(await page.evaluate(() => crossOriginIsolated), 'offline the page is not isolated');
  } finally {
    await browser.context.setOffline(false);
  }
  await page.close();
});

// --- the page in every hand ---
// The questions as the program asks them (the live region has each as a
// line, without the blank after its colon), in the order of the tour's
// dialogue, the key waits between them, and the answers typed.
const kDialogue = [
  ['question', 'Schermo N° (1..2, 7..11, 13):', '13'],
  ['key', null, 'Enter'],
  ['key', null, 'Enter'],
  ['question', 'Colore del SILENZIO (sfondo):', '0'],
  ['question', "INIZIO dal (B)asso o dall' (A)lto:", 'B'],
  ['question', '...da (D)estra o da (S)inistra:', 'S'],
  ['question', 'Tasselli (A)mpi o (L)imitati:', 'L'],
  ['question', 'Scansione per (R)ighe o (C)olonne:', 'R'],
  ['question', 'Banda (L)arga o (R)istretta:', 'R'],
  ['question', 'Ritmo (G)aussiano o (S)erpentino:', 'S'],
  ['key', null, 'Enter'],
  ['key', null, 'Enter'],
];

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// axe-core's serious and critical violations of the page as it is now.
async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ content: axeSource });
  return page.evaluate(async () => {
    const result = await axe.run(document, { resultTypes: ['violations'] });
    return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

async function checkAxe(page, when) {
  const found = await axeViolations(page);
  check(found.length === 0, `axe at ${when}: ${found.join('; ')}`);
}

// Waits for the program's next wait for a key or an answer after `waits`.
async function nextWait(page, waits) {
  await page.waitForFunction((n) => luminota.waits() > n && luminota.waitsFor() !== '', waits,
    { timeout: 20000, polling: 50 }).catch(async (e) => {
    const now = await page.evaluate(() => [luminota.waits(), luminota.waitsFor(), luminota.said().slice(-3)]);
    throw new Error(`no wait after the ${waits}th (now ${JSON.stringify(now)}): ${e.message}`);
  });
  return page.evaluate(() => ({ waits: luminota.waits(), kind: luminota.waitsFor(),
    gloss: luminota.gloss(), said: luminota.said() }));
}

// Once the page has seen the program wait for an answer: its waits so far.
async function waitingForAnswer(page) {
  await page.waitForFunction(() => luminota.waitsFor() === 'question', null, { timeout: 20000, polling: 50 });
  return page.evaluate(() => luminota.waits());
}


test('the live region holds each question as asked, the gloss changes with it, axe finds nothing serious', async (browser, base) => {
  const page = await openPage(browser, base, '');
  await page.setViewportSize({ width: 1280, height: 800 });
  let waits = 0;
  const glosses = new Set();
  for (const [i, [kind, question, answer]] of kDialogue.entries()) {
    const seen = await nextWait(page, waits);
    waits = seen.waits;
    check(seen.kind === kind, `step ${i}: the page says the program waits for ${seen.kind}, not ${kind}`);
    if (kind === 'question') {
      const last = seen.said[seen.said.length - 1] || '';
      check(last.startsWith(question), `step ${i}: the live region's last line is "${last}", not the question "${question}"`);
      check(seen.gloss && !glosses.has(seen.gloss), `step ${i}: the gloss "${seen.gloss}" is empty or said before`);
      check(last.includes(seen.gloss), `step ${i}: the question's line "${last}" lacks its English "${seen.gloss}"`);
      glosses.add(seen.gloss);
    } else {
      check(seen.gloss === 'The program waits for any key.', `step ${i}: the gloss at a key wait is "${seen.gloss}"`);
    }
    if (i === 0) {
      check(seen.gloss.startsWith('Screen mode'), `the mode question's gloss is "${seen.gloss}"`);
      await checkAxe(page, 'the first question');
      // 12 is asked again: the question is said again as it is asked.
      await page.keyboard.type('12');
      await page.keyboard.press('Enter');
      const again = await nextWait(page, waits);
      waits = again.waits;
      const asked = again.said.filter((l) => l.startsWith(question));
      check(again.kind === 'question' && asked.length === 2 && asked[0].includes(' 12') &&
        again.said[again.said.length - 1].startsWith(question),
      `after 12 the live region does not have the question again: ${again.said.slice(-3).join(' | ')}`);
    }
    if (kind === 'question') await page.keyboard.type(answer);
    await page.keyboard.press('Enter');
    if (kind === 'question') {
      // The answer joins its question's line.
      await page.waitForFunction(([q, a]) => luminota.said().some((l) => l.startsWith(q) && l.includes(' ' + a)),
        [question, answer], { timeout: 5000 }).catch(() => {});
      const said = await page.evaluate(() => luminota.said());
      check(said.some((l) => l.startsWith(question) && l.includes(' ' + answer)), `the answer ${answer} is not on the line of "${question}"`);
    }
  }
  check(glosses.size === 8, `${glosses.size} glosses for the eight questions`);
  // The walk: its gloss, and the octave and note length said at most every
  // 1.5 s, the last values in the end.
  await page.waitForFunction(() => luminota.waitsFor() === 'walk', null, { timeout: 20000 });
  check((await page.evaluate(() => luminota.gloss())).startsWith('Playing:'), 'no gloss of the walk');
  await page.evaluate(() => {
    window.walkSaid = [];
    new MutationObserver(() => walkSaid.push([performance.now(), luminota.walkSaid()]))
      .observe(document.getElementById('walk-said'), { childList: true, characterData: true, subtree: true });
  });
  for (const key of ['6', '7', '+', '8', '9']) await page.keyboard.press(key);
  await page.waitForFunction(() => walkSaid.some(([, t]) => t.includes('octave 9')) &&
    walkSaid.some(([, t]) => t.includes('length × 1.125')), null, { timeout: 20000, polling: 100 }).catch(async (e) => {
    throw new Error(`the walk's changes said: ${JSON.stringify(await page.evaluate(() => [walkSaid, luminota.gloss()]))}`);
  });
  const said = await page.evaluate(() => walkSaid);
  for (let i = 1; i < said.length; ++i) {
    check(said[i][0] - said[i - 1][0] >= 1450, `the walk's changes were said ${(said[i][0] - said[i - 1][0]).toFixed(0)} ms apart: ${said.map(([, t]) => t).join(' | ')}`);
  }
  check(said.length <= 5, `${said.length} announcements for 5 changes`);
  check((await page.evaluate(() => luminota.gloss())).includes('now 9'), 'the walk\'s gloss does not have the octave');
  await checkAxe(page, 'the walk');
  // The end: its lines in the live region, and in view with the downloads.
  waits = await page.evaluate(() => luminota.waits());
  await page.keyboard.press('/');
  for (let i = 0; i < 3; ++i) {
    waits = (await nextWait(page, waits)).waits;
    await page.keyboard.press('Enter');
  }
  await waitFinished(page, 1, 20);
  await page.waitForFunction(() => document.getElementById('run-status').textContent.startsWith('The program ended'),
    null, { timeout: 5000 });
  const end = await page.evaluate(() => {
    const seen = (el) => {
      const r = el.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + Math.min(r.width, 20) / 2, r.top + r.height / 2);
      return r.top >= 0 && r.bottom <= innerHeight && (hit === el || el.contains(hit));
    };
    return { said: luminota.said(), status: seen(document.getElementById('run-status')),
      wav: seen(document.querySelector('button[data-name="luminota.wav"]')), gloss: luminota.gloss(),
      rects: [document.getElementById('run-status'), document.querySelector('button[data-name="luminota.wav"]')]
        .map((el) => { const r = el.getBoundingClientRect(); return [r.left, r.top, r.width, r.height, innerHeight]; }) };
  });
  check(end.said.some((l) => l.includes('STOP')) && end.said.some((l) => l.startsWith('Premere un tasto per tornare al sistema')),
    `the closing is not in the live region: ${end.said.slice(-4).join(' | ')}`);
  check(end.status && end.wav, `at 1280 x 800 the end line or the downloads are not in view at the end: ${JSON.stringify(end.rects)}`);
  check(end.gloss === '', 'a gloss stays after the end');
  await checkAxe(page, 'the end');
  await page.close();
});

test('an error report is read out in the live region', async (browser, base) => {
  // Mode 9 is refused by the capture on the page's VGA.
  const page = await openPage(browser, base, 'keys=' + encodeURIComponent('9\n\n'));
  await page.waitForFunction(() => luminota.said().some((l) => l.startsWith('Premere un tasto per tornare al sistema')),
    null, { timeout: 20000 }).catch(() => {});
  const said = await page.evaluate(() => luminota.said());
  const report = said.findIndex((l) => l.startsWith('Chiamata di funzione non lecita nel riga 0 del modulo LUMINOTA'));
  check(report >= 0 && said[report + 1]?.startsWith('Premere un tasto per tornare al sistema'),
    `the error report is not in the live region: ${said.slice(-4).join(' | ')}`);
  check(await page.evaluate(() => luminota.gloss()) === 'The program waits for any key.', 'no gloss at the report\'s key');
  await page.close();
});

test('tapping 1, 3 and Enter on the keypad answers the mode question as typing does', async (browser, base) => {
  const phone = await browser.phone();
  const page = await openPage(phone, base, '');
  await page.waitForFunction(() => luminota.firstPromptMs !== null, null, { timeout: 10000 });
  check(await page.evaluate(() => !document.getElementById('keypad').hidden), 'no keypad on a touch screen');
  const keys = await page.evaluate(() => [...document.querySelectorAll('#keypad button')].map((b) => b.dataset.key));
  for (const key of ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '-', '*', '/', '.', '{Enter}',
    '{Backspace}', 'A', 'B', 'C', 'D', 'G', 'L', 'R', 'S']) {
    check(keys.includes(key), `the keypad has no key ${key}`);
  }
  await checkAxe(page, 'the first question on a phone');
  const waits = await waitingForAnswer(page);
  for (const key of ['1', '3', '{Enter}']) await page.tap(`#keypad button[data-key="${key}"]`);
  // Answered: the program waits for a key, the screen as it then stands.
  await nextWait(page, waits);
  const ref = headless('13{Enter}', join(site, 'luminota.bsv'));
  const d = await canvasBecomes(page, ref.shots.find((s) => s.name.endsWith('-end.png')).png);
  check(d.differ === 0, `${d.differ} pixels of the ${d.size} canvas differ from the headless screen after 13 and Enter`);
  const said = await page.evaluate(() => luminota.said());
  check(said.some((l) => l.startsWith('Schermo N° (1..2, 7..11, 13): 13')), `the live region has no answer 13: ${said.join(' | ')}`);
  await page.close();
});

test('no sideways scroll at 320 to 430 px and pixel ratios 1 to 3, the screen as wide as it fits', async (browser, base) => {
  const phone = await browser.phone();
  const page = await openPage(phone, base, '');
  await page.waitForFunction(() => luminota.firstPromptMs !== null, null, { timeout: 10000 });
  const cdp = await page.context().newCDPSession(page);
  for (const [width, ratio] of [[320, 1], [320, 3], [390, 1], [390, 2], [390, 3], [430, 1], [430, 3]]) {
    await cdp.send('Emulation.setDeviceMetricsOverride', { width, height: 844, deviceScaleFactor: ratio, mobile: true });
    await page.waitForFunction(([w, r]) => innerWidth === w && devicePixelRatio === r, [width, ratio], { timeout: 5000 });
    // The screen refitted: its canvas as wide as its box, 4:3.
    await page.waitForFunction(() => {
      const box = document.getElementById('screen-box').getBoundingClientRect();
      const c = document.getElementById('screen').getBoundingClientRect();
      return Math.abs(c.width - box.width) < 1.5;
    }, null, { timeout: 5000, polling: 50 }).catch(() => {});
    const seen = await page.evaluate(() => {
      const rect = (el) => el.getBoundingClientRect();
      const box = rect(document.getElementById('screen-box'));
      const c = rect(document.getElementById('screen'));
      const header = rect(document.querySelector('header'));
      const pad = rect(document.getElementById('keypad'));
      const wide = [...document.querySelectorAll('body *')]
        .filter((el) => !el.closest('.unseen') && rect(el).right > innerWidth + 0.5)
        .map((el) => el.id || el.tagName);
      return { scroll: document.documentElement.scrollWidth, client: document.documentElement.clientWidth,
        box: [box.left, box.top, box.width, box.height], canvas: [c.left, c.top, c.width, c.height],
        headerBottom: header.bottom, keypadTop: pad.top, wide };
    });
    const what = `at ${width} px and ratio ${ratio}`;
    check(seen.scroll <= seen.client, `${what} the page scrolls sideways (${seen.scroll} > ${seen.client})`);
    check(seen.wide.length === 0, `${what} these reach past the right edge: ${seen.wide.slice(0, 5).join(', ')}`);
    const [x, y, w, h] = seen.canvas;
    check(y >= seen.headerBottom && y >= seen.box[1] - 0.5 && x >= seen.box[0] - 0.5 &&
      x + w <= seen.box[0] + seen.box[2] + 0.5 && y + h <= seen.box[1] + seen.box[3] + 0.5,
      `${what} the canvas ${seen.canvas} is not within its box ${seen.box} under the header`);
    check(w >= seen.box[2] - 1.5 && Math.abs(w * 3 / 4 - h) < 1, `${what} the canvas is ${w} x ${h} in a box ${seen.box[2]} wide`);
    check(seen.keypadTop >= y + h, `${what} the keypad is not under the screen`);
  }
  await cdp.detach();
  await page.close();
});

test('every control is labelled and reached by the keyboard alone, its focus shown', async (browser, base) => {
  const page = await openPage(browser, base, '');
  await page.waitForFunction(() => luminota.firstPromptMs !== null, null, { timeout: 10000 });
  // The keypad, shown on any screen by its button.
  await page.click('#keypad-toggle');
  check(await page.evaluate(() => !document.getElementById('keypad').hidden), 'the keypad button shows no keypad');
  // The dither is chosen for the look alone: prepared for sound it is off.
  check(await page.isDisabled('#dither'), 'the dither is offered for the sound preparation');
  await page.selectOption('#prepare', 'look');
  await page.evaluate(() => document.activeElement.blur());
  const reached = new Set();
  for (let i = 0; i < 60; ++i) {
    await page.keyboard.press('Tab');
    const at = await page.evaluate(() => {
      const el = document.activeElement;
      const style = getComputedStyle(el);
      return { id: el.id || el.dataset.key || el.dataset.name || el.tagName,
        outline: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
    });
    if (at.id === 'BODY') continue;  // past the last control: the next Tab begins again
    check(at.outline, `${at.id} shows no focus`);
    reached.add(at.id);
  }
  // Tab leaves the screen, to the control after it, and Shift+Tab comes back.
  await page.focus('#screen-box');
  await page.keyboard.press('Tab');
  const after = await page.evaluate(() => document.activeElement.id || document.activeElement.dataset.key);
  check(after !== 'screen-box', 'Tab does not leave the screen');
  await page.keyboard.press('Shift+Tab');
  check(await page.evaluate(() => document.activeElement.id) === 'screen-box', 'Shift+Tab does not come back to the screen');
  for (const id of ['picture', 'prepare', 'mode', 'fit', 'dither', 'fullscreen', 'restart', 'keypad-toggle', 'luminota.wav', '{Enter}', '7', 'screen-box']) {
    check(reached.has(id), `the keyboard does not reach ${id} (reached ${[...reached].join(', ')})`);
  }
  // A keypad key pressed from the keyboard types into the program; one
  // typed and taken back leaves the answer as it was.
  for (const key of ['1', '5', '{Backspace}']) {
    await page.focus(`#keypad button[data-key="${key}"]`);
    await page.keyboard.press('Enter');
  }
  await page.focus('#keypad button[data-key="3"]');
  await page.keyboard.press('Space');
  const waits = await waitingForAnswer(page);
  await page.focus('#keypad button[data-key="{Enter}"]');
  await page.keyboard.press('Enter');
  await nextWait(page, waits);
  const ref = headless('13{Enter}', join(site, 'luminota.bsv'));
  const d = await canvasBecomes(page, ref.shots.find((s) => s.name.endsWith('-end.png')).png);
  check(d.differ === 0, `${d.differ} pixels differ from the headless screen after 1, 3 and Enter from the keyboard`);
  await checkAxe(page, 'the keypad shown');
  await page.close();
});

test('a bad key script in the address is said over the screen; Start again runs without it', async (browser, base) => {
  for (const [hash, what] of [['keys=' + encodeURIComponent('13{Enter}{NoSuchKey}'), 'NoSuchKey'],
    ['keys=13%0A%ZZ', 'malformed % escape at character 6'], ['keys=%E9', 'malformed % escape']]) {
    const page = await openPage(browser, base, hash, false);
    const seen = await page.evaluate(() => {
      const r = document.getElementById('notice').getBoundingClientRect();
      return { notice: luminota.notice(), inView: r.height > 0 && r.top >= 0 && r.bottom <= innerHeight,
        error: luminota.error, runs: luminota.runs() };
    });
    check(seen.notice.includes(what) && seen.notice.startsWith('the key script'), `#${hash}: the notice is "${seen.notice}"`);
    check(seen.inView, `#${hash}: the notice is not in view`);
    check(seen.runs === 0, `#${hash}: the program ran all the same`);
    await page.click('#restart');
    await page.waitForFunction(() => luminota.runs() === 1 && luminota.firstPromptMs !== null, null, { timeout: 10000 });
    check(await page.evaluate(() => luminota.notice()) === '', `#${hash}: the notice stays once a run has begun`);
    const waits = await waitingForAnswer(page);
    await page.keyboard.type('13');
    await page.keyboard.press('Enter');
    await nextWait(page, waits);
    const ref = headless('13{Enter}', join(site, 'luminota.bsv'));
    const d = await canvasBecomes(page, ref.shots.find((s) => s.name.endsWith('-end.png')).png);
    check(d.differ === 0, `#${hash}: ${d.differ} pixels differ from the headless screen after Start again and 13, Enter`);
    await page.close();
  }
});

// Headers of pictures too large, and nothing after them: the page must tell
// their size without a browser's decoding, which fails on them.
function pngHeader(width, height) {
  const ihdr = Buffer.alloc(25);
  ihdr.writeUInt32BE(13, 0);
  ihdr.write('IHDR', 4);
  ihdr.writeUInt32BE(width, 8);
  ihdr.writeUInt32BE(height, 12);
  ihdr.set([8, 2, 0, 0, 0], 16);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), ihdr]);
}
function gifHeader(width, height) {
  const b = Buffer.alloc(13);
  b.write('GIF89a', 0);
  b.writeUInt16LE(width, 6);
  b.writeUInt16LE(height, 8);
  return b;
}
function jpegHeader(width, height) {
  const app0 = Buffer.from([0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 1, 1, 0, 0, 1, 0, 1, 0, 0]);
  const sof = Buffer.from([0xff, 0xc2, 0x00, 0x11, 8, 0, 0, 0, 0, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0]);
  sof.writeUInt16BE(height, 5);
  sof.writeUInt16BE(width, 7);
  return Buffer.concat([Buffer.from([0xff, 0xd8]), app0, Buffer.from([0xff, 0xfe, 0x00, 0x05, 0x61, 0x62, 0x63]), sof]);
}
function webpHeader(chunk, width, height) {
  const b = Buffer.alloc(40);
  b.write('RIFF', 0);
  b.writeUInt32LE(32, 4);
  b.write('WEBP', 8);
  b.write(chunk, 12);
  b.writeUInt32LE(20, 16);
  if (chunk === 'VP8 ') {
    b.set([0x9d, 0x01, 0x2a], 23);
    b.writeUInt16LE(width, 26);
    b.writeUInt16LE(height, 28);
  } else if (chunk === 'VP8L') {
    b[20] = 0x2f;
    b.writeUInt32LE(((width - 1) | ((height - 1) << 14)) >>> 0, 21);
  } else {
    b.writeUIntLE(width - 1, 24, 3);
    b.writeUIntLE(height - 1, 27, 3);
  }
  return b;
}
function bmpHeader(width, height) {
  const b = Buffer.alloc(54);
  b.write('BM', 0);
  b.writeUInt32LE(14 + 40 + width * 3, 2);
  b.writeUInt32LE(40, 14);
  b.writeInt32LE(width, 18);
  b.writeInt32LE(height, 22);
  b.writeUInt16LE(1, 26);
  b.writeUInt16LE(24, 28);
  return b;
}

test('a picture too large is refused from its header, the message saying the limit', async (browser, base) => {
  const page = await openPage(browser, base, '');
  const limit = 'at most 12 million pixels and 32768 a side';
  for (const [name, bytes, want] of [
    ['huge.png', pngHeader(16000, 16000), `too large (16000 × 16000): ${limit}`],
    ['wide.png', pngHeader(40000, 10), `too large (40000 × 10): ${limit}`],
    ['huge.gif', gifHeader(16000, 16000), `too large (16000 × 16000): ${limit}`],
    ['huge.jpg', jpegHeader(16000, 16000), `too large (16000 × 16000): ${limit}`],
    ['huge-lossy.webp', webpHeader('VP8 ', 16000, 16000), `too large (16000 × 16000): ${limit}`],
    ['huge-lossless.webp', webpHeader('VP8L', 16000, 16000), `too large (16000 × 16000): ${limit}`],
    ['huge-extended.webp', webpHeader('VP8X', 16000, 16000), `too large (16000 × 16000): ${limit}`],
    ['huge.bmp', bmpHeader(16000, -16000), `too large (16000 × 16000): ${limit}`],
    ['5000x3000.png', pngHeader(5000, 3000), `too large (5000 × 3000): ${limit}`],
    ['empty.png', pngHeader(0, 10), 'a picture of no pixels'],
    ['text.png', Buffer.from('not a picture at all'), 'not a PNG, JPEG, GIF, WebP or BMP picture'],
  ]) {
    const runs = await page.evaluate(() => luminota.runs());
    await page.setInputFiles('#picture', { name, mimeType: 'application/octet-stream', buffer: bytes });
    const status = await page.waitForFunction((n) => {
      const text = document.getElementById('picture-status').textContent;
      return text.startsWith(n + ':') ? text : false;
    }, name, { timeout: 10000 }).then((h) => h.jsonValue());
    check(status === `${name}: ${want}.`, `${name}: "${status}"`);
    check(await page.evaluate(() => luminota.runs()) === runs, `${name}: the program started again`);
    await page.setInputFiles('#picture', []);
  }
  await page.close();
});

test('the user\'s picture has its mode typed as the first answer, then the keys are the user\'s', async (browser, base) => {
  const page = await openPage(browser, base, '');
  const modes = await page.evaluate(() => [...document.querySelectorAll('#mode option')].map((o) => o.value));
  check(modes.join() === '1,2,7,8,10,11,13', `the modes offered are ${modes}`);
  await page.waitForFunction(() => luminota.firstPromptMs !== null, null, { timeout: 10000 });
  const png = Buffer.from(await page.evaluate(async () => {
    const c = new OffscreenCanvas(320, 200);
    const g = c.getContext('2d');
    for (let i = 0; i < 16; ++i) { g.fillStyle = `hsl(${i * 22}, 90%, ${20 + i * 4}%)`; g.fillRect(i * 20, 0, 20, 200); }
    return Array.from(new Uint8Array(await (await c.convertToBlob({ type: 'image/png' })).arrayBuffer()));
  }));
  // Prepared for sound by default, in the mode the converter picks for it.
  check(await page.inputValue('#prepare') === 'sound', 'the page does not prepare for sound by default');
  const picked = await page.inputValue('#mode');
  await page.selectOption('#mode', '7');
  const runs = await page.evaluate(() => luminota.runs());
  await page.setInputFiles('#picture', { name: 'bands.png', mimeType: 'image/png', buffer: png });
  await page.waitForFunction((n) => luminota.runs() > n && luminota.waitsFor() === 'key', runs, { timeout: 20000 });
  const said = await page.evaluate(() => luminota.said());
  check(said.some((l) => l.startsWith('Schermo N° (1..2, 7..11, 13): 7')), `the mode was not typed as the answer: ${said.slice(-6).join(' | ')}`);
  const dir = mkdtempSync(join(tmpdir(), 'luminota-web-mode-'));
  try {
    writeFileSync(join(dir, 'bands.png'), png);
    const pick = execFileSync(imageTool, ['to-bsv', join(dir, 'bands.png'), join(dir, 'own.bsv'), '--for', 'sound'], { encoding: 'utf8' });
    check(pick === `mode ${picked}\n`, `the page picked mode ${picked}, the converter says ${pick}`);
    execFileSync(imageTool, ['to-bsv', join(dir, 'bands.png'), join(dir, 'native.bsv'), '--for', 'sound', '--mode', '7'], { stdio: 'ignore' });
    const bsv = Buffer.from(await page.evaluate(() => Array.from(luminota.readFile('/drive/luminota.bsv'))));
    check(Buffer.compare(bsv, readFileSync(join(dir, 'native.bsv'))) === 0,
      'the page prepared another luminota.bsv for sound than the converter');
    const typed = headless('7{Enter}', join(dir, 'native.bsv'));
    let d = await canvasBecomes(page, typed.shots.find((s) => s.name.endsWith('-end.png')).png);
    check(d.differ === 0, `${d.differ} pixels differ from the headless screen after the mode typed`);
    // The keys are the user's: the next key shows the picture in mode 7.
    const waits = await page.evaluate(() => luminota.waits());
    await page.keyboard.press('Enter');
    await nextWait(page, waits);
    const shown = headless('7{Enter}{Enter}', join(dir, 'native.bsv'));
    d = await canvasBecomes(page, shown.shots.find((s) => s.name.endsWith('-end.png')).png);
    check(d.differ === 0, `${d.differ} pixels differ from the headless screen of the picture in mode 7`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  await page.close();
});

// What the server sends for an Accept-Encoding header.
function fetchWith(url, encoding) {
  return new Promise((done, fail) => {
    get(url, { headers: encoding === null ? {} : { 'Accept-Encoding': encoding } }, (response) => {
      const parts = [];
      response.on('data', (p) => parts.push(p));
      response.on('end', () => done({ headers: response.headers, body: Buffer.concat(parts) }));
    }).on('error', fail);
  });
}

test('the WASM, the JS and the example are sent compressed to a browser that takes it', async (browser, base) => {
  const decode = { br: brotliDecompressSync, gzip: gunzipSync, identity: (b) => b };
  let plain = 0, brotli = 0;
  for (const file of ['luminota.wasm', 'luminota.js', 'luminota.bsv', 'page.js', 'index.html']) {
    const bytes = readFileSync(join(site, file));
    plain += bytes.length;
    for (const [accept, want] of [['br', 'br'], ['gzip, deflate, br', 'br'], ['gzip', 'gzip'],
      ['br;q=0, gzip;q=0.5', 'gzip'], ['br;q=0, gzip;q=0', 'identity'], ['identity', 'identity'],
      ['*', 'br'], ['*;q=0', 'identity'], [null, 'identity']]) {
      const got = await fetchWith(base + file, accept);
      const encoding = got.headers['content-encoding'] || 'identity';
      check(encoding === want, `${file} for "${accept}": sent as ${encoding}, not ${want}`);
      check(/accept-encoding/i.test(got.headers.vary || ''), `${file}: no Vary: Accept-Encoding`);
      check(Buffer.compare(decode[encoding](got.body), bytes) === 0, `${file} for "${accept}": not the file once decoded`);
      if (accept === 'br') brotli += got.body.length;
    }
  }
  check(brotli < plain / 2.5, `brotli sends ${brotli} bytes of ${plain}`);
  // The browser takes them so: the page's service worker, which fetches
  // them from the network.
  const page = await openPage(browser, base, '');
  await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration())?.active,
    null, { timeout: 10000, polling: 100 });
  const worker = browser.context.serviceWorkers().find((w) => w.url().startsWith(base));
  check(worker, 'no service worker');
  const wasm = await worker.evaluate(async () => {
    await (await fetch('luminota.wasm', { cache: 'no-store' })).arrayBuffer();
    return performance.getEntriesByType('resource').filter((e) => e.name.endsWith('/luminota.wasm'))
      .map((e) => [e.encodedBodySize, e.decodedBodySize]).pop();
  });
  check(wasm && wasm[0] > 0 && wasm[0] < wasm[1] / 2, `the browser fetched the WASM as ${wasm}`);
  await page.close();
});

// --- running them ---
const server = await serve(site, 0);
const base = `http://localhost:${server.address().port}/`;
const browser = await openBrowser();
// A touch screen's browser, opened for the first test that asks for it.
let phoneBrowser = null;
browser.phone = async () => (phoneBrowser ??= await openBrowser({ phone: true }));
let failed = 0;
for (const t of tests) {
  if (args.only && !t.name.includes(args.only)) continue;
  const started = Date.now();
  try {
    let timer;
    const limit = new Promise((_, fail) => { timer = setTimeout(() => fail(new Error('took over 300 s')), 300000); });
    await Promise.race([t.body(browser, base), limit]).finally(() => clearTimeout(timer));
    console.log(`PASS ${t.name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    ++failed;
    console.log(`FAIL ${t.name}: ${e.message}`);
  }
}
await browser.close();
if (phoneBrowser) await phoneBrowser.close();
server.close();
console.log(failed ? `${failed} of ${tests.length} page tests failed` : 'every page test passed');
process.exit(failed ? 1 : 0);
