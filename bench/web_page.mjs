// The page in headless Chromium: how long from the start of its load to the
// first prompt on the canvas (under 1 s), and the CPU its processes use
// while the program waits at that prompt, by kind of process, with the
// cursor blinking and with it standing (the page without the focus), beside
// a blank page; and how fast the page's memory grows there (the machine's
// memory and the browser's count of the page's). Beside them, for scale,
// what the same browser spends on a page that does nothing but blink a
// block as often as the cursor turns (each turn a frame of the page's), and
// on one that blinks a small canvas of its own as the page's cursor does
// (each turn a frame of that canvas alone), and the figures from before the
// machine slept at a prompt.
//   node bench/web_page.mjs [build/web/site] [loads] [idle seconds]
import { readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { serve } from '../web/serve.mjs';
import { openBrowser } from '../tests/web/browser.mjs';

const site = resolve(process.argv[2] || 'build/web/site');
const loads = Number(process.argv[3] || 5);
const idleSeconds = Number(process.argv[4] || 10);
const kClockTicks = 100;  // USER_HZ

// The kind of a process of the browser, from its command line.
function kindOf(cmdline) {
  const type = cmdline.match(/--type=([a-z-]+)/);
  if (!type) return 'browser';
  if (type[1] !== 'utility') return type[1];
  const sub = cmdline.match(/--utility-sub-type=([a-z_]+)/);
  return sub ? sub[1] : 'utility';
}

// The CPU seconds of every process of the browser (the one started with the
// profile, and its descendants), by kind.
function browserCpuSeconds(profile) {
  const stats = [];
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8').replaceAll('\0', ' ');
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      stats.push({ pid, ppid: fields[1], cpu: Number(fields[11]) + Number(fields[12]),
        root: cmdline.includes(profile), kind: kindOf(cmdline) });
    } catch {
      // gone meanwhile
    }
  }
  const ours = new Set(stats.filter((s) => s.root).map((s) => s.pid));
  for (let grew = true; grew;) {
    grew = false;
    for (const s of stats) if (!ours.has(s.pid) && ours.has(s.ppid)) { ours.add(s.pid); grew = true; }
  }
  const seconds = new Map();
  for (const s of stats) if (ours.has(s.pid)) seconds.set(s.pid, { kind: s.kind, seconds: s.cpu / kClockTicks });
  return seconds;
}

// Percent of one core over `elapsed` seconds between two counts: in all,
// and by kind (a process gone meanwhile counts what it had used before).
function percents(before, after, elapsed) {
  const kinds = {};
  let all = 0;
  for (const [pid, { kind, seconds }] of after) {
    const used = seconds - (before.get(pid)?.seconds ?? 0);
    kinds[kind] = (kinds[kind] || 0) + used;
    all += used;
  }
  const percent = (s) => (100 * s / elapsed).toFixed(2);
  const parts = Object.entries(kinds).filter(([, s]) => s > 0).sort((a, b) => b[1] - a[1]);
  return { all: percent(all), kinds: parts.map(([k, s]) => `${k} ${percent(s)}`).join(', ') };
}

const server = await serve(site, 0);
const url = `http://localhost:${server.address().port}/`;
const browser = await openBrowser();
const times = [];
let page;
for (let i = 0; i < loads; ++i) {
  if (page) await page.close();
  page = await browser.context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.luminota && luminota.firstPromptMs !== null, null, { timeout: 20000 });
  times.push(await page.evaluate(() => luminota.firstPromptMs));
}
times.sort((a, b) => a - b);
console.log(`first prompt after: ${times.map((t) => t.toFixed(0) + ' ms').join(', ')} (median ${times[Math.floor(times.length / 2)].toFixed(0)} ms)`);
// The page that stays open waits at the first prompt, its sound running.
console.log(`sound: ${await page.evaluate(() => luminota.audioState())}`);
for (const p of browser.context.pages()) if (p !== page) await p.close();
// Percent of one core every process of the browser uses over the idle
// seconds, two seconds after `page` was left alone.
async function idlePercent(page) {
  await page.waitForTimeout(2000);
  const before = browserCpuSeconds(browser.profile);
  const started = Date.now();
  await new Promise((done) => setTimeout(done, idleSeconds * 1000));
  return percents(before, browserCpuSeconds(browser.profile), (Date.now() - started) / 1000);
}
// The page blinks while it is seen and has the focus: so it must here.
const turns = () => page.evaluate(() => ({ blinks: luminota.blinks(), focus: document.hasFocus() }));
// The page's memory as the browser counts it (every realm and buffer of
// the page, the machine's memory and its files among them); null where the
// browser does not say.
const pageBytes = () => page.evaluate(async () => {
  if (!performance.measureUserAgentSpecificMemory) return null;
  return (await performance.measureUserAgentSpecificMemory()).bytes;
}).catch(() => null);
const mib = (bytes) => (bytes / (1 << 20)).toFixed(2);
const turnsBefore = await turns();
const bytesBefore = await pageBytes();
const memoryStarted = Date.now();
const idle = await idlePercent(page);
const bytesAfter = await pageBytes();
const memorySeconds = (Date.now() - memoryStarted) / 1000;
const turnsAfter = await turns();
console.log(`sound at rest: ${await page.evaluate(() => luminota.audioState())}`);
console.log(`cursor: ${turnsAfter.blinks - turnsBefore.blinks} turns of its blink drawn over ${idleSeconds + 2} s, the page ${turnsAfter.focus ? 'focused' : 'not focused'}`);
console.log(`idle at the first prompt, the cursor blinking: ${idle.all}% of one core over ${idleSeconds} s (every process of the browser: ${idle.kinds}; before: 1.6-1.9%)`);
if (bytesBefore !== null && bytesAfter !== null) {
  const perHour = (bytesAfter - bytesBefore) / memorySeconds * 3600;
  console.log(`the page's memory at the prompt: ${mib(bytesBefore)} MiB, then ${mib(bytesAfter)} MiB ${memorySeconds.toFixed(0)} s later: ${mib(perHour)} MiB an hour (under 1 aimed at; before: about 330, the WAV's silence)`);
} else {
  console.log("the page's memory: the browser does not say");
}
// The cursor standing: the page loses the focus, as far as it can tell
// (headless, every page has it), and the blink stops with it.
await page.evaluate(() => {
  document.hasFocus = () => false;
  window.dispatchEvent(new Event('blur'));
});
const standingBefore = await turns();
const standing = await idlePercent(page);
const standingAfter = await turns();
console.log(`idle at the first prompt, the cursor standing: ${standing.all}% of one core (${standing.kinds}; ${standingAfter.blinks - standingBefore.blinks} turns drawn, the page ${standingAfter.focus ? 'focused' : 'not focused'})`);
await page.close();
const blank = await browser.context.newPage();
const blankIdle = await idlePercent(blank);
console.log(`a blank page: ${blankIdle.all}% of one core (${blankIdle.kinds}; before: 0.2-0.5%)`);
await blank.close();
const blink = await browser.context.newPage();
await blink.setContent(`<div id="b" style="width:8px;height:2px;background:#aaa"></div><script>
  const b = document.getElementById('b');
  setInterval(() => { b.style.visibility = b.style.visibility ? '' : 'hidden'; }, ${8 * 1000 / 60});
</script>`);
const block = await idlePercent(blink);
console.log(`a page that only blinks a block at the cursor's rate: ${block.all}% of one core (${block.kinds})`);
await blink.setContent(`<canvas id="c" width="8" height="2"></canvas><script>
  const c = document.getElementById('c').getContext('2d', { desynchronized: true });
  let on = false;
  setInterval(() => { on = !on; if (on) c.fillRect(0, 0, 8, 2); else c.clearRect(0, 0, 8, 2); }, ${8 * 1000 / 60});
</script>`);
const small = await idlePercent(blink);
console.log(`a page that only blinks a small canvas of its own so: ${small.all}% of one core (${small.kinds})`);
await browser.close();
server.close();
