// Reads the game's 320 x 200 picture the way a player sees it.
//
// A picture is 320 x 200 RGB, taken either from a PNG of the headless runner
// or from the page's canvas at the centre of each source pixel.  What is
// shown at a place is asked of the game's own data files: which tile of the
// tile file, which glyph of a font, whether a row of the time bar is there,
// every pixel compared in colour after the screen's palette.  Nothing is
// compared with a stored picture of the game.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

export const W = 320, H = 200;

// CRC-32 of PNG chunks (zlib's own is not in every Node this runs on).
const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// A 6-bit DAC value as the monitor shows it in 8 bits.
const dac = (v) => Math.floor(((v & 63) * 255 + 31) / 63);

// 768 bytes of 6-bit RGB as 768 bytes of 8-bit RGB.
export function palette(bytes) {
  return Uint8Array.from(bytes.subarray(0, 768), dac);
}

export class Picture {
  constructor(rgb) { this.rgb = rgb; }
  // Whether pixel (x, y) shows colour index `index` of `pal`.
  is(x, y, pal, index) {
    const o = 3 * (W * y + x), p = 3 * index;
    return this.rgb[o] === pal[p] && this.rgb[o + 1] === pal[p + 1] && this.rgb[o + 2] === pal[p + 2];
  }
  same(other, x, y) {
    const o = 3 * (W * y + x);
    return this.rgb[o] === other.rgb[o] && this.rgb[o + 1] === other.rgb[o + 1] && this.rgb[o + 2] === other.rgb[o + 2];
  }
  hex(x, y) {
    const o = 3 * (W * y + x);
    return [...this.rgb.subarray(o, o + 3)].map((v) => v.toString(16).padStart(2, '0')).join('');
  }
  // The picture as a PNG file, for a look after a failure.
  png() {
    const raw = Buffer.alloc((3 * W + 1) * H);
    for (let y = 0; y < H; ++y) Buffer.from(this.rgb.buffer, this.rgb.byteOffset + 3 * W * y, 3 * W).copy(raw, (3 * W + 1) * y + 1);
    const chunk = (type, data) => {
      const out = Buffer.alloc(12 + data.length);
      out.writeUInt32BE(data.length, 0);
      out.write(type, 4, 'latin1');
      data.copy(out, 8);
      out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
      return out;
    };
    const head = Buffer.alloc(13);
    head.writeUInt32BE(W, 0);
    head.writeUInt32BE(H, 4);
    head[8] = 8; head[9] = 2;  // 8-bit RGB
    return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', head),
      chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
  }
}

// A 320 x 200 8-bit RGB PNG (as the runner writes it), undone filter by filter.
export function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let pos = 8, width = 0, height = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[9] !== 2 || data[12] !== 0) throw new Error('PNG is not 8-bit RGB, non-interlaced');
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  if (width !== W || height !== H) throw new Error(`PNG is ${width}x${height}, not ${W}x${H}`);
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = 3 * W, rgb = new Uint8Array(stride * H);
  for (let y = 0; y < H; ++y) {
    const filter = raw[(stride + 1) * y], line = raw.subarray((stride + 1) * y + 1, (stride + 1) * (y + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= 3 ? rgb[stride * y + i - 3] : 0, b = y > 0 ? rgb[stride * (y - 1) + i] : 0;
      const c = i >= 3 && y > 0 ? rgb[stride * (y - 1) + i - 3] : 0;
      const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
      const predict = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      if (predict === undefined) throw new Error(`PNG filter ${filter}`);
      rgb[stride * y + i] = (line[i] + predict) & 255;
    }
  }
  return new Picture(rgb);
}

// A strip of equal glyphs side by side (an image is a strip of one).
class Strip {
  constructor(bytes, width, glyphW, glyphH) { Object.assign(this, { bytes, width, glyphW, glyphH }); }
  pixel(g, x, y) { return this.bytes[this.width * y + this.glyphW * g + x]; }
  get glyphs() { return Math.floor(this.width / this.glyphW); }
}

// The data files of a game directory, and the readings made with them.
export class GameData {
  constructor(dataDir) {
    const file = (name) => readFileSync(path.join(dataDir, name));
    this.levels = file('level.lst');
    const tiles = file('pattern.bob');
    this.tileSets = [0, 1, 2].map((k) => new Strip(tiles.subarray(1536 * k, 1536 * (k + 1)), 96, 16, 16));
    this.levelDigits = new Strip(file('lvfnt.fnt'), 160, 16, 11);
    this.scoreDigits = new Strip(file('gamefnt.fnt'), 80, 8, 7);
    this.highFont = new Strip(file('highfnt.fnt'), 296, 8, 7);
    this.timeBar = new Strip(file('time.bob'), 16, 16, 78);
    this.retryPanel = new Strip(file('over.bob'), 134, 134, 82);
    this.pausePanel = new Strip(file('pause.bob'), 134, 134, 68);
    this.highWindow = new Strip(file('highwin.bob'), 180, 180, 50);
    this.pointer = new Strip(file('maus.bob'), 12, 12, 11);
    this.levelPalette = palette(file('palette.col'));
    const title = file('title.raw'), high = file('high.raw');
    this.titlePalette = palette(title);
    this.highPalette = palette(high);
    this.levelBackground = file('screen.raw');
  }

  // Level `level`'s target, 70 values, row by row.
  target(level) {
    return Array.from({ length: 70 }, (_, i) => this.levels[24 + 140 * level + 2 * i + 1]);
  }

  // Whether glyph `g` of `strip` shows with its top-left pixel at (x, y),
  // each pixel in `pal`; pixels for which skip(x, y) holds are not looked at.
  shows(pic, strip, g, x, y, pal, skip = () => false) {
    for (let r = 0; r < strip.glyphH; ++r)
      for (let c = 0; c < strip.glyphW; ++c)
        if (!skip(x + c, y + r) && !pic.is(x + c, y + r, pal, strip.pixel(g, c, r))) return false;
    return true;
  }

  glyphAt(pic, strip, x, y, pal, skip) {
    for (let g = 0; g < strip.glyphs; ++g) if (this.shows(pic, strip, g, x, y, pal, skip)) return g;
    return -1;
  }

  // Digits of a digit font (glyph d is digit d), '?' where none reads.
  digits(pic, strip, x, y, count, step) {
    let out = '';
    for (let i = 0; i < count; ++i) {
      const g = this.glyphAt(pic, strip, x + step * i, y, this.levelPalette);
      out += g < 0 ? '?' : String(g);
    }
    return out;
  }
  levelNumber(pic) { return this.digits(pic, this.levelDigits, 240, 186, 2, 16); }
  score(pic) { return this.digits(pic, this.scoreDigits, 144, 116, 4, 8); }

  // Text of the high-score font (a..z, 0..9, blank), '?' where none reads.
  highText(pic, x, y, count) {
    let out = '';
    for (let i = 0; i < count; ++i) {
      const g = this.glyphAt(pic, this.highFont, x + 8 * i, y, this.highPalette);
      out += g < 0 ? '?' : g < 26 ? String.fromCharCode(97 + g) : g < 36 ? String(g - 26) : ' ';
    }
    return out;
  }
  // Place i (0..8) of the table: the name's 20 characters, the score's 4 digits.
  tableName(pic, place) { return this.highText(pic, 67, 94 + 12 * place, 20); }
  tableScore(pic, place) { return this.highText(pic, 242, 94 + 12 * place, 4); }
  // The name typed so far in the name-entry window.
  typedName(pic) { return this.highText(pic, 70, 148, 20); }
  // Whether the name-entry window is up: its picture, but for the name's row.
  nameWindowShows(pic) {
    return this.shows(pic, this.highWindow, 0, 60, 120, this.highPalette, (x, y) => y >= 148 && y < 155 && x >= 70 && x < 230);
  }

  // The board as shown, 70 values row by row: the tile shown in each cell
  // of level `level`'s tile set, 0 for an empty cell that shows the screen's
  // background, -1 where neither reads.
  board(pic, level, skip) {
    const set = this.tileSets[level % 3], pal = this.levelPalette, cells = [];
    for (let r = 0; r < 10; ++r)
      for (let c = 0; c < 7; ++c) {
        const x = 16 + 16 * c, y = 16 + 16 * r;
        let v = this.glyphAt(pic, set, x, y, pal, skip);
        if (v < 0 && this.backgroundShows(pic, x, y, 16, 16, skip)) v = 0;
        cells.push(v);
      }
    return cells;
  }
  // The target as the right-hand board shows it.
  shownTarget(pic, level) {
    const set = this.tileSets[level % 3], cells = [];
    for (let r = 0; r < 10; ++r)
      for (let c = 0; c < 7; ++c) cells.push(this.glyphAt(pic, set, 192 + 16 * c, 16 + 16 * r, this.levelPalette));
    return cells;
  }
  backgroundShows(pic, x0, y0, w, h, skip = () => false) {
    for (let y = y0; y < y0 + h; ++y)
      for (let x = x0; x < x0 + w; ++x)
        if (!skip(x, y) && !pic.is(x, y, this.levelPalette, this.levelBackground[W * y + x])) return false;
    return true;
  }

  // Whether the level's pointer is drawn with its hot spot at (x, y), all
  // of it inside the board.
  pointerShows(pic, x, y) {
    return this.shows(pic, this.pointer, 0, x, y, this.levelPalette, (px, py) => this.pointer.pixel(0, px - x, py - y) === 0);
  }
  // The pixels that the pointer at (x, y) covers, for a skip of the board.
  underPointer(x, y) {
    return (px, py) => px >= x && px < x + 12 && py >= y && py < y + 11 && this.pointer.pixel(0, px - x, py - y) !== 0;
  }

  // Rows of the time bar still shown (0..78): the bar reads when its first
  // rows are erased (colour 0) and the rest are the bar's image; -1 otherwise.
  timeBarRows(pic) {
    let erased = 0;
    while (erased < 78 && this.barRow(pic, erased, false)) ++erased;
    for (let k = erased; k < 78; ++k) if (!this.barRow(pic, k, true)) return -1;
    return 78 - erased;
  }
  barRow(pic, k, drawn) {
    for (let x = 0; x < 16; ++x)
      if (!pic.is(152 + x, 33 + k, this.levelPalette, drawn ? this.timeBar.pixel(0, x, k) : 0)) return false;
    return true;
  }

  // Whether the retry prompt is up: the panel's opaque two-pixel units at
  // (90, 50), but for what the pointer (12 x 11) may cover.
  retryPromptShows(pic) { return this.panelShows(pic, this.retryPanel, 82); }
  pausePanelShows(pic) { return this.panelShows(pic, this.pausePanel, 68); }
  panelShows(pic, p, rows) {
    const wrong = [];
    for (let r = 0; r < rows; ++r)
      for (let u = 0; u < 67; ++u) {
        const a = p.pixel(0, 2 * u, r), b = p.pixel(0, 2 * u + 1, r);
        if (a === 0 && b === 0) continue;
        if (!pic.is(90 + 2 * u, 50 + r, this.levelPalette, a)) wrong.push([90 + 2 * u, 50 + r]);
        if (!pic.is(91 + 2 * u, 50 + r, this.levelPalette, b)) wrong.push([91 + 2 * u, 50 + r]);
      }
    if (wrong.length === 0) return true;
    const xs = wrong.map((w) => w[0]), ys = wrong.map((w) => w[1]);
    return Math.max(...xs) - Math.min(...xs) < 12 && Math.max(...ys) - Math.min(...ys) < 11;
  }
}
