// The page in headless Chromium: how long from the start of its load to the
// first prompt on the canvas (under 1 s), and the CPU its processes use
// while the program waits at that prompt (under 1% of one core). Beside it,
// for scale, what the same browser spends on a page that does nothing but
// blink a block as often as the cursor turns (each turn is a frame of the
// browser's).
//   node bench/web_page.mjs [build/web/site] [loads] [idle seconds]
import { readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { serve } from '../web/serve.mjs';
import { openBrowser } from '../tests/web/browser.mjs';

const site = resolve(process.argv[2] || 'build/web/site');
const loads = Number(process.argv[3] || 5);
const idleSeconds = Number(process.argv[4] || 10);
const kClockTicks = 100;  // USER_HZ

// Every process of the browser: the one started with the profile, and its
// descendants.
function browserCpuSeconds(profile) {
  const stats = [];
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      stats.push({ pid, ppid: fields[1], cpu: Number(fields[11]) + Number(fields[12]), root: cmdline.includes(profile) });
    } catch {
      // gone meanwhile
    }
  }
  const ours = new Set(stats.filter((s) => s.root).map((s) => s.pid));
  for (let grew = true; grew;) {
    grew = false;
    for (const s of stats) if (!ours.has(s.pid) && ours.has(s.ppid)) { ours.add(s.pid); grew = true; }
  }
  return stats.filter((s) => ours.has(s.pid)).reduce((sum, s) => sum + s.cpu, 0) / kClockTicks;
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
  const used = browserCpuSeconds(browser.profile) - before;
  return 100 * used / ((Date.now() - started) / 1000);
}
const idle = await idlePercent(page);
console.log(`sound at rest: ${await page.evaluate(() => luminota.audioState())}`);
console.log(`idle at the first prompt: ${idle.toFixed(2)}% of one core over ${idleSeconds} s (every process of the browser)`);
await page.close();
const blink = await browser.context.newPage();
await blink.setContent(`<div id="b" style="width:8px;height:2px;background:#aaa"></div><script>
  const b = document.getElementById('b');
  setInterval(() => { b.style.visibility = b.style.visibility ? '' : 'hidden'; }, ${8 * 1000 / 60});
</script>`);
console.log(`a page that only blinks a block at the cursor's rate: ${(await idlePercent(blink)).toFixed(2)}% of one core`);
await browser.close();
server.close();
