// The web build played in headless Chromium as a person would play it: the
// title, a game started with F1, clicks on the board, the clock running
// out, a name typed into the high-score table, the page reloaded and the
// table opened again.  What the page shows is read back from its canvas at
// the centre of each of the game's pixels and judged by the game's data
// files (picture.mjs; the page is handled by game_page.mjs), and the title
// is compared with the native headless runner's picture of it.  One line
// per check, then "N passed, N failed"; exit code 0 only when every check
// passed.
//
// node browser_test.mjs [--web DIR] [--native EXE] [--data DIR] [--levels FILE]
//                       [--chromium PATH] [--keep DIR]
// Defaults: $PELORIX_WEB_DIR or build-web/, $PELORIX_NATIVE or
// build/game/pelorix, the runner's data/ folder, content/levels/levels.txt,
// $CHROMIUM or /usr/bin/chromium; pictures of failures go to --keep (or a
// temporary folder that is named).
import { spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { GamePage } from './game_page.mjs';
import { GameData, H, W, decodePng } from './picture.mjs';
import { serve } from './static_server.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { values: opt } = parseArgs({
  options: {
    web: { type: 'string', default: process.env.PELORIX_WEB_DIR ?? path.join(repo, 'build-web') },
    native: { type: 'string', default: process.env.PELORIX_NATIVE ?? path.join(repo, 'build/game/pelorix') },
    data: { type: 'string' },
    levels: { type: 'string', default: path.join(repo, 'content/levels/levels.txt') },
    chromium: { type: 'string', default: process.env.CHROMIUM ?? '/usr/bin/chromium' },
    keep: { type: 'string' },
  },
});
for (const key of ['web', 'native', 'levels']) opt[key] = path.resolve(opt[key]);
opt.data = path.resolve(opt.data ?? path.join(path.dirname(opt.native), 'data'));
const NAME = 'browser 42';  // letters, a blank and digits, as a player may type
const started = Date.now();
const seconds = () => ((Date.now() - started) / 1000).toFixed(1);

// ---- checks ---------------------------------------------------------------
let passed = 0, failed = 0, blocked = null;
async function check(name, body) {
  if (blocked) {
    console.log(`FAIL ${name}: not reached (an earlier check failed)`);
    ++failed;
    return;
  }
  try {
    const detail = await body();
    console.log(`ok   ${name}${detail ? ` (${detail})` : ''}`);
    ++passed;
  } catch (error) {
    console.log(`FAIL ${name}: ${error.message}`);
    ++failed;
    blocked = name;
  }
}

let keepDir = opt.keep, shots = 0;
function keep(pic, what) {
  keepDir ??= mkdtempSync(path.join(os.tmpdir(), 'pelorix-browser-'));
  mkdirSync(keepDir, { recursive: true });
  const file = path.join(keepDir, `${String(++shots).padStart(2, '0')}-${what.replace(/[^a-z0-9]+/gi, '-')}.png`);
  writeFileSync(file, pic.png());
  return file;
}

// ---- the native runner's title picture -------------------------------------
function nativeTitle() {
  const work = mkdtempSync(path.join(os.tmpdir(), 'pelorix-native-'));
  try {
    // A copy of the data, so that the build's own table is never touched.
    cpSync(opt.data, path.join(work, 'data'), { recursive: true });
    writeFileSync(path.join(work, 'script.txt'), '300 shot title.png\n400 quit\n');
    const run = spawnSync(opt.native, ['--headless', '--script', 'script.txt', '--game-dir', work], { cwd: work, encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`native runner: ${run.error?.message ?? `exit ${run.status}: ${run.stderr}`}`);
    return decodePng(readFileSync(path.join(work, 'title.png')));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

// The title's static part: all but the text window where the credits scroll.
const inTextWindow = (x, y) => x >= 32 && x <= 287 && y >= 87 && y <= 198;
function titleDifference(pic, title) {
  let count = 0, first = '';
  for (let y = 0; y < H; ++y)
    for (let x = 0; x < W; ++x)
      if (!inTextWindow(x, y) && !pic.same(title, x, y)) {
        if (count++ === 0) first = `first at (${x}, ${y}): ${pic.hex(x, y)}, runner ${title.hex(x, y)}`;
      }
  return count === 0 ? '' : `${count} pixels differ, ${first}`;
}

let page;  // the GamePage

// ---- the board -------------------------------------------------------------
const cellName = (i) => `${String.fromCharCode(97 + (i % 7))}${Math.floor(i / 7)}`;

// What a click on cell i does (the game's move rule): an empty cell becomes
// 1 and raises each neighbour holding 1..4; a filled cell empties and lowers
// each filled neighbour.
function afterClick(board, i) {
  const next = board.slice(), c = i % 7, r = Math.floor(i / 7);
  const filled = board[i] !== 0;
  next[i] = filled ? 0 : 1;
  for (const [dc, dr] of [[-1, 0], [1, 0], [0, -1], [0, 1]]) {
    const nc = c + dc, nr = r + dr;
    if (nc < 0 || nc > 6 || nr < 0 || nr > 9) continue;
    const j = nc + 7 * nr;
    if (filled && next[j] >= 1) --next[j];
    if (!filled && next[j] >= 1 && next[j] <= 4) ++next[j];
  }
  return next;
}
const boardDiff = (shown, want) =>
  want.flatMap((v, i) => (shown[i] === v ? [] : [`${cellName(i)} shows ${shown[i] < 0 ? 'no tile' : shown[i]}, want ${v}`])).join(', ');

// Between moves the pointer rests off the cells being played, drawn whole
// in the board: its opaque pixels are not read as the board.  Seeing it
// there also tells that the game has read the mouse since the last click,
// with the button up: a press it had not seen let go would not make a move.
// It comes from a step away, so that the page sees it move whatever it
// showed before.
const PARK = [100, 150];
async function park() {
  await page.moveTo(PARK[0] - 6, PARK[1] - 6);
  await page.moveTo(...PARK);
}

// Level `level`'s screen with the pointer parked and the board `board`; ''
// when all of it shows.
function levelScreen(pic, data, level, board) {
  const problems = [];
  if (data.levelNumber(pic) !== String(level).padStart(2, '0')) problems.push(`level number reads ${data.levelNumber(pic)}`);
  const target = data.target(level), shownTarget = data.shownTarget(pic, level);
  if (boardDiff(shownTarget, target)) problems.push(`target: ${boardDiff(shownTarget, target)}`);
  if (!data.pointerShows(pic, ...PARK)) problems.push(`no pointer at (${PARK})`);
  const diff = boardDiff(data.board(pic, level, data.underPointer(...PARK)), board);
  if (diff) problems.push(`board: ${diff}`);
  return problems.join('; ');
}

// Clicks cell i of the board shown as `board` (level `level`) and waits
// until the move shows in full; the board after the move.
async function play(data, level, board, i) {
  const next = afterClick(board, i), x = 24 + 16 * (i % 7), y = 24 + 16 * Math.floor(i / 7);
  await page.clickAt(x, y);
  // First the move, with the pointer where it was clicked (its box not read)...
  const underClick = (px, py) => px >= x && px < x + 12 && py >= y && py < y + 11;
  await page.waitFor(`the move on ${cellName(i)}`, (pic) => boardDiff(data.board(pic, level, underClick), next), 20);
  // ...then the pointer back at rest, and the whole board.
  await park();
  await page.waitFor(`the board after ${cellName(i)}`, (pic) => levelScreen(pic, data, level, next), 20);
  return next;
}

// ---- the run ----------------------------------------------------------------
async function main() {
  for (const [what, file] of [['web build', path.join(opt.web, 'pelorix.wasm')], ['native runner', opt.native], ['data', path.join(opt.data, 'pattern.bob')], ['levels', opt.levels], ['chromium', opt.chromium]])
    if (!existsSync(file)) throw new Error(`no ${what} at ${file}`);
  const data = new GameData(opt.data);
  const levels = readFileSync(opt.levels, 'utf8');
  const solution = levels.split(/^level /m).find((l) => l.startsWith('0 ')).match(/^solution (.*)$/m)[1].trim().split(/\s+/)
    .map((cell) => cell.charCodeAt(0) - 97 + 7 * Number(cell.slice(1)));
  const title = nativeTitle();

  const server = await serve(opt.web);
  try {
    page = await GamePage.open(opt.chromium, server.url, keep);
    await check('the page loads and the game runs', () => page.waitForState('running'));
    await check('the canvas is 4:3 and drawn 1:1', async () => {
      const c = await page.canvas();
      if (!c.ctx) throw new Error('the canvas has no 2D context to read');
      if (c.w !== c.cw || c.h !== c.ch) throw new Error(`backing store ${c.w}x${c.h}, shown ${c.cw}x${c.ch}`);
      if (Math.abs(c.w * 3 - c.h * 4) > 4) throw new Error(`${c.w}x${c.h} is not 4:3`);
      if (c.w < W || c.h < H) throw new Error(`${c.w}x${c.h} is smaller than the picture`);
      return `${c.w}x${c.h}`;
    });
    await check("the title's logo and frame equal the native runner's", async () => {
      await page.waitFor('the title', (pic) => titleDifference(pic, title));
    });

    await check('no sound starts before the first key', async () => {
      const sound = await page.page.evaluate(() => Module.soundState());
      if (sound.context !== 'none' || sound.sent !== 0) throw new Error(JSON.stringify(sound));
    });
    await page.press('F1');
    let board = new Array(70).fill(0);
    await check('F1 starts level 00 with an empty board and its target', async () => {
      // The level sets its own pointer position: the player moves it once the level shows.
      await page.waitFor('level 00', (pic) => (data.levelNumber(pic) === '00' ? '' : `level number reads ${data.levelNumber(pic)}`));
      await park();
      await page.waitFor('level 00', (pic) => levelScreen(pic, data, 0, board) || (data.score(pic) === '0000' ? '' : `score reads ${data.score(pic)}`));
    });
    // The stored solution, with a detour that a player may take: b6 next to
    // the filled b7 is filled and emptied again, which raises and lowers b7.
    const b6 = 1 + 7 * 6, b7 = 1 + 7 * 7;
    const clicks = solution.flatMap((i) => (i === b7 ? [i, b6, b6] : [i]));
    for (const i of clicks.slice(0, -1)) {
      await check(`a click on ${cellName(i)} changes just the cells the move rule changes`, async () => {
        const next = await play(data, 0, board, i);
        const changed = next.flatMap((v, j) => (v === board[j] ? [] : [`${cellName(j)} ${board[j]}->${v}`])).join(', ');
        board = next;
        return changed;
      });
    }
    await check('sound plays from the first key on, and the clicks were heard', async () => {
      const sound = await page.page.evaluate(() => Module.soundState());
      if (sound.context !== 'running' || !sound.worklet || sound.sounding === 0) throw new Error(JSON.stringify(sound));
      return `${sound.sent} samples sent to the worklet, ${sound.sounding} of them sounding`;
    });
    let score = '';
    await check('the last click solves level 00 and level 01 starts with a score', async () => {
      const i = clicks.at(-1);
      await page.clickAt(24 + 16 * (i % 7), 24 + 16 * Math.floor(i / 7));
      await page.waitFor('level 01', (p) => (data.levelNumber(p) === '01' ? '' : `level number reads ${data.levelNumber(p)}`), 20);
      await park();
      const pic = await page.waitFor('level 01', (p) => levelScreen(p, data, 1, new Array(70).fill(0)));
      score = data.score(pic);
      if (!/^\d{4}$/.test(score) || Number(score) === 0) throw new Error(`score reads ${score}`);
      return `score ${score}`;
    });
    await check('the time bar shrinks as real seconds pass', async () => {
      const first = data.timeBarRows(await page.waitFor('the time bar', (p) => (data.timeBarRows(p) > 0 ? '' : 'unreadable')));
      const t = Date.now();
      const pic = await page.waitFor('a shorter time bar', (p) => {
        const rows = data.timeBarRows(p);
        return rows >= 0 && rows < first ? '' : `${rows} rows, ${first} at first`;
      }, 20);
      return `${first} rows, then ${data.timeBarRows(pic)} after ${((Date.now() - t) / 1000).toFixed(1)} s`;
    });
    await check('losing the focus or hiding the tab pauses the level, and space plays on', async () => {
      const hide = (hidden) => page.page.evaluate((value) => {
        Object.defineProperty(document, 'hidden', { value, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: value ? 'hidden' : 'visible', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      for (const [how, lose, regain] of [
        ['focus', () => page.page.evaluate(() => window.dispatchEvent(new Event('blur'))), async () => {}],
        ['tab', () => hide(true), () => hide(false)],
      ]) {
        await lose();
        await page.waitFor(`the pause panel (${how})`, (p) => (data.pausePanelShows(p) ? '' : 'no pause panel'));
        await regain();
        await page.press('Space');
        await page.waitFor(`the level again (${how})`, (p) => (!data.pausePanelShows(p) && data.timeBarRows(p) > 0 ? '' : 'still paused'));
      }
    });
    await check("b shows the shell's messages and comes straight back to the level", async () => {
      await page.press('b');
      // The text page: the messages on its first lines, black below them
      // where the level's board was.
      const blackBelow = (p) => {
        for (let y = 100; y < H; ++y) for (let x = 0; x < W; ++x) if (!p.is(x, y, data.levelPalette, 0)) return false;
        return true;
      };
      await page.waitFor('the text page', (p) => (blackBelow(p) ? '' : 'the level still shows'));
      await page.waitFor('the level again', (p) => (data.levelNumber(p) === '01' && data.timeBarRows(p) > 0 ? '' : `level number reads ${data.levelNumber(p)}`), 20);
    });
    await check('level 01 left alone runs out of time: the retry prompt', async () => {
      await page.waitFor('the retry prompt', (p) => (data.retryPromptShows(p) ? '' : `bar at ${data.timeBarRows(p)} rows`), 90);
    });
    await check('"no" opens the table with the score in first place and the name entry', async () => {
      await page.clickAt(188, 105);
      await page.waitFor('the name entry', (p) => {
        if (!data.nameWindowShows(p)) return 'no name window';
        return data.tableScore(p, 0) === score ? '' : `first place's score reads ${data.tableScore(p, 0)}`;
      }, 20);
    });
    await check(`the typed name "${NAME}" shows as it is typed`, async () => {
      await page.type(NAME);
      await page.waitFor('the typed name', (p) => (data.typedName(p) === NAME.padEnd(20) ? '' : `reads "${data.typedName(p)}"`), 10);
    });
    await check('Enter puts the name into the table', async () => {
      await page.press('Enter');
      await page.waitFor('the name in the table', (p) =>
        data.nameWindowShows(p) ? 'the name window is still up' : data.tableName(p, 0) === NAME.padEnd(20) ? '' : `reads "${data.tableName(p, 0)}"`, 10);
    });
    await check('a key leaves the table for the title', async () => {
      await page.press('Space');
      await page.waitFor('the title', (pic) => titleDifference(pic, title), 20);
    });

    await check('after a reload the game runs again with its title', async () => {
      await page.reload();
      await page.waitForState('running');
      await page.waitFor('the title', (pic) => titleDifference(pic, title));
    });
    await check('F3 shows the table with the name and score kept', async () => {
      await page.press('F3');
      await page.waitFor('the saved table', (p) => {
        const name = data.tableName(p, 0), digits = data.tableScore(p, 0);
        return name === NAME.padEnd(20) && digits === score ? '' : `first place reads "${name}" ${digits}`;
      }, 20);
    });
    await check('fullscreen by the button, and Alt+Enter back and again; the table stays shown', async () => {
      const fullscreen = async (want) => {
        const deadline = Date.now() + 10_000;
        while ((await page.page.evaluate(() => document.fullscreenElement !== null)) !== want) {
          if (Date.now() > deadline) throw new Error(want ? 'not in fullscreen' : 'still in fullscreen');
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
      };
      await page.page.click('#fullscreen');
      await fullscreen(true);
      const altEnter = async () => {
        await page.page.keyboard.down('Alt');
        await page.press('Enter');
        await page.page.keyboard.up('Alt');
      };
      await altEnter();
      await fullscreen(false);
      await altEnter();
      await fullscreen(true);
      await altEnter();
      await fullscreen(false);
      await page.waitFor('the table', (p) => (data.tableName(p, 0) === NAME.padEnd(20) ? '' : 'the table is gone'));
    });
    const soundLine = () => page.page.evaluate(() => document.getElementById('sound').textContent);
    // The game takes the port's keys at its next step: the line follows soon.
    const lineSays = async (start) => {
      const deadline = Date.now() + 10_000;
      while (!(await soundLine()).startsWith(start)) {
        if (Date.now() > deadline) throw new Error(`the line reads "${await soundLine()}"`);
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    };
    await check('F9 mutes, as the line under the picture says', async () => {
      await page.press('Space');
      await page.waitFor('the title', (pic) => titleDifference(pic, title), 20);
      await lineSays('Sound on');
      await page.press('F9');
      await lineSays('Sound muted');
    });
    await check('Escape on the title ends the game: the text page waits for a key, then the title comes back', async () => {
      await page.press('Escape');
      // The text page: a line of text at its top, black where the title was.
      const textPage = (p) => {
        let lit = 0;
        for (let y = 0; y < 24; ++y) for (let x = 0; x < W; ++x) lit += p.is(x, y, data.levelPalette, 0) ? 0 : 1;
        for (let y = 100; y < H; ++y) for (let x = 0; x < W; ++x) if (!p.is(x, y, data.levelPalette, 0)) return 'not black below';
        return lit > 0 ? '' : 'no text at the top';
      };
      await page.waitFor('the text page', textPage, 10);
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const still = textPage(await page.picture());
      if (still !== '') throw new Error(`without a key the text page went: ${still}`);
      await page.press('a');
      await page.waitFor('the title', (pic) => titleDifference(pic, title), 20);
    });
    await check('after another reload the sound is still muted', async () => {
      await page.reload();
      await page.waitForState('running');
      await page.waitFor('the title', (pic) => titleDifference(pic, title));
      await lineSays('Sound muted');
    });
  } finally {
    if (page) {
      blocked = null;
      await check('the page logged no error', async () => {
        if (page.errors.length) throw new Error(page.errors.join(' | '));
      });
      await page.close();
    }
    await server.close();
  }
}

try {
  await main();
} catch (error) {
  console.log(`FAIL the run: ${error.message}`);
  ++failed;
}
// The page's own words help to tell why a check failed.
if (failed > 0 && page?.log.length > 0) console.log(`the page's console:\n  ${page.log.slice(-40).join('\n  ')}`);
console.log(`browser test took ${seconds()} s${keepDir && shots ? `; pictures of failures in ${keepDir}` : ''}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
