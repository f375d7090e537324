// The game's page in headless Chromium, seen and handled as a person would:
// its canvas read back at the centre of each of the game's 320 x 200
// pixels, the mouse put on a game pixel, keys pressed on the page, and
// everything the page logs kept.  The browser is the system's Chromium with
// a fresh profile of its own; nothing is downloaded.
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { H, Picture, W } from './picture.mjs';

const FLAGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

export class GamePage {
  // Opens `url` in a new browser; `keep(picture, what)` stores a picture
  // of a failure and names the file.
  static async open(chromium, url, keep) {
    const self = new GamePage();
    self.keep = keep;
    self.errors = [];  // console errors, the game's warnings and uncaught exceptions
    self.log = [];     // every console message, to tell why a check failed
    self.profile = mkdtempSync(path.join(os.tmpdir(), 'pelorix-chromium-'));
    self.browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: self.profile, args: FLAGS });
    const page = (self.page = await self.browser.newPage());
    await page.setViewport({ width: 1024, height: 900, deviceScaleFactor: 1 });
    page.on('console', (m) => {
      const where = m.location()?.url ?? '';
      // The browser's own request for an icon the page never names, and its
      // advice about this test's canvas readbacks, are not the page's doing.
      if (where.endsWith('/favicon.ico') || m.text().startsWith('Canvas2D: Multiple readback')) return;
      self.log.push(`${m.type()}: ${m.text()}`);
      // The game's own warnings ("pelorix: ...") say something went wrong too.
      if (m.type() === 'error' || (m.type() === 'warn' && m.text().startsWith('pelorix:')))
        self.errors.push(`console: ${m.text()}${where ? ` (${where})` : ''}`);
    });
    page.on('pageerror', (e) => self.errors.push(`page error: ${e.message}`));
    await page.goto(url, { waitUntil: 'load' });
    return self;
  }

  async close() {
    await this.browser.close();
    rmSync(this.profile, { recursive: true, force: true });
  }

  reload() { return this.page.reload({ waitUntil: 'load' }); }
  press(key) { return this.page.keyboard.press(key); }
  type(text) { return this.page.keyboard.type(text, { delay: 60 }); }  // a person's typing pace

  // The canvas's size: its backing store, as shown, and whether it has the
  // 2D context that the picture is read through.
  canvas() {
    return this.page.evaluate(() => {
      const s = document.getElementById('screen');
      return { w: s.width, h: s.height, cw: s.clientWidth, ch: s.clientHeight, ctx: s.getContext('2d') !== null };
    });
  }

  // The canvas at the centre of each of the game's pixels, as 320 x 200 RGB.
  async picture() {
    const b64 = await this.page.evaluate((w, h) => {
      const canvas = document.getElementById('screen');
      const cw = canvas.width, ch = canvas.height;
      const data = canvas.getContext('2d').getImageData(0, 0, cw, ch).data;
      const out = new Uint8Array(w * h * 3);
      for (let y = 0; y < h; ++y) {
        const sy = Math.floor(((2 * y + 1) * ch) / (2 * h));
        for (let x = 0; x < w; ++x) {
          const o = 4 * (cw * sy + Math.floor(((2 * x + 1) * cw) / (2 * w))), p = 3 * (w * y + x);
          out[p] = data[o]; out[p + 1] = data[o + 1]; out[p + 2] = data[o + 2];
        }
      }
      let s = '';
      for (let i = 0; i < out.length; i += 8192) s += String.fromCharCode(...out.subarray(i, i + 8192));
      return btoa(s);
    }, W, H);
    return new Picture(new Uint8Array(Buffer.from(b64, 'base64')));
  }

  // Polls the canvas until probe(picture) gives '' (all as wanted) or the
  // deadline passes; the last answer says what was wrong.  The picture.
  async waitFor(what, probe, seconds = 30) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      const pic = await this.picture();
      const wrong = probe(pic);
      if (wrong === '') return pic;
      if (Date.now() > deadline) throw new Error(`${what} not seen within ${seconds} s: ${wrong}; picture ${this.keep(pic, what)}`);
      await pause(100);
    }
  }

  // Waits for the page's state ("loading", "running", "error") to be `want`.
  async waitForState(want, seconds = 60) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      const state = await this.page.evaluate(() => document.body.dataset.state);
      if (state === want) return;
      if (state === 'error') throw new Error(`the page says error: ${this.errors.join(' | ')}`);
      if (Date.now() > deadline) throw new Error(`state "${state}" after ${seconds} s`);
      await pause(100);
    }
  }

  // The page point inside the canvas that shows the game's pixel (x, y).
  async pagePoint(x, y) {
    const r = await this.page.evaluate(() => {
      const c = document.getElementById('screen'), b = c.getBoundingClientRect();
      return { left: b.left + c.clientLeft, top: b.top + c.clientTop, w: c.clientWidth, h: c.clientHeight };
    });
    return { x: r.left + Math.floor(((x + 0.5) * r.w) / W), y: r.top + Math.floor(((y + 0.5) * r.h) / H) };
  }
  async moveTo(x, y) {
    const p = await this.pagePoint(x, y);
    await this.page.mouse.move(p.x, p.y);
  }
  async clickAt(x, y) {
    const p = await this.pagePoint(x, y);
    await this.page.mouse.click(p.x, p.y, { delay: 80 });  // held about as long as a finger holds it
  }
}
