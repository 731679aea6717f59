// The system's Chromium, headless, for the page's tests and benches: found
// on PATH, never downloaded; a fresh profile each time.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

export function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // the next name
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh installs it)');
}

// A browser context of its own profile; close() ends it and removes the
// profile. `profile` is the folder, for whoever counts its processes.
// `phone`: a touch screen 390 CSS px wide at a pixel ratio of 3.
export async function openBrowser({ phone = false } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'luminota-chromium-'));
  const screen = phone
    ? { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true }
    : { viewport: { width: 1100, height: 760 } };
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    ...screen,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync',
           '--autoplay-policy=no-user-gesture-required'],
  });
  return {
    context,
    profile,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
