// Usage: node bench/web_idle.mjs [URL] [SECONDS]
// How much processor time the browser page takes while the game waits for
// the player: on the title (credits scrolling), in a level, and paused.
// Opens URL (default http://127.0.0.1:8080/, as ./web.sh --serve gives it)
// in headless Chromium and prints, for each screen, the page's main-thread
// task time over SECONDS (default 10) of real time as a share of one core.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const url = process.argv[2] || 'http://127.0.0.1:8080/';
const seconds = Number(process.argv[3] || 10);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pelorix-bench-'));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 900, deviceScaleFactor: 1 });
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  const taskSeconds = async () =>
    (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const measure = async (what) => {
    const before = await taskSeconds();
    const start = performance.now();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const share = (await taskSeconds() - before) / ((performance.now() - start) / 1000);
    console.log(`${what.padEnd(8)} ${(100 * share).toFixed(2)} % of one core`);
  };
  await new Promise((resolve) => setTimeout(resolve, 1000));
  await measure('title');
  await page.keyboard.press('F1');
  await new Promise((resolve) => setTimeout(resolve, 2000));
  await measure('level');
  await page.keyboard.press('Space');
  await new Promise((resolve) => setTimeout(resolve, 500));
  await measure('paused');
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
