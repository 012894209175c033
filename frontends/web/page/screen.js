// The game's screen on a canvas: the text screen cell by cell in the PC's colours,
// with frames and shades drawn as shapes so that lines join across cells, the CGA
// picture in graphics mode, and the PC's underline cursor.
'use strict';

(function (ZV) {
  const ROWS = 25, COLS = 80;
  let CSS = [];            // the PC's 16 colours, as the program gives them
  const FONT = '"ZV Mono", "DejaVu Sans Mono", monospace';

  const canvas = document.getElementById('canvas');
  const frame = document.getElementById('frame');
  const cursor = document.getElementById('cursor');
  const ctx = canvas.getContext('2d', { alpha: false });

  let M = null;            // the program, once it runs
  let glyphs = [];         // the character of each code page byte
  let cellW = 9, cellH = 16, dpr = 1;
  let shown = null;        // the cells as drawn: a character and an attribute each
  let shownMode = -1;      // the video mode drawn
  let shownPicture = null; // the CGA memory as drawn; null when the canvas shows other
  let fontPx = 13;
  // When the first frame was drawn, when the first that shows something (the opening
  // picture) was displayed, and how long each key took to the displayed frame that
  // shows its effect: the animation frame after the drawing, when it is painted.
  // keyDraws: how long each key took to the end of its drawing.
  const timing = { firstFrame: -1, firstPicture: -1, keyStart: -1, keyDraws: [], keyUpdates: [] };

  function cells() { return new Uint8Array(M.HEAPU8.buffer, M._zv_cells(), ROWS * COLS * 2); }

  // The cell size in device pixels for a frame of w × h device pixels: whole pixels,
  // so that lines meet across cells; 9:16 like the VGA's text cells, and as large as
  // the frame allows.
  function cellSize(w, h) {
    let cw = Math.max(2, Math.floor(Math.min(w / COLS, (h / ROWS) * 9 / 16)));
    let ch = Math.round(cw * 16 / 9);
    while (cw > 2 && ch * ROWS > h) ch = Math.round(--cw * 16 / 9);
    return [cw, ch];
  }

  function layout() {
    dpr = window.devicePixelRatio || 1;
    [cellW, cellH] = cellSize(frame.clientWidth * dpr, frame.clientHeight * dpr);
    canvas.width = cellW * COLS;
    canvas.height = cellH * ROWS;
    const cssW = canvas.width / dpr, cssH = canvas.height / dpr;
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    canvas.style.left = Math.floor((frame.clientWidth - cssW) / 2) + 'px';
    canvas.style.top = Math.floor((frame.clientHeight - cssH) / 2) + 'px';
    patterns.clear();
    shown = null;
    shownPicture = null;
    if (M) show();
  }

  // Box-drawing characters by the lines that leave the cell's centre: up, right,
  // down, left; 1 a single line, 2 a double one.
  const BOX = {
    0x2500: [0, 1, 0, 1], 0x2502: [1, 0, 1, 0], 0x250c: [0, 1, 1, 0], 0x2510: [0, 0, 1, 1],
    0x2514: [1, 1, 0, 0], 0x2518: [1, 0, 0, 1], 0x251c: [1, 1, 1, 0], 0x2524: [1, 0, 1, 1],
    0x252c: [0, 1, 1, 1], 0x2534: [1, 1, 0, 1], 0x253c: [1, 1, 1, 1], 0x2550: [0, 2, 0, 2],
    0x2551: [2, 0, 2, 0], 0x2552: [0, 2, 1, 0], 0x2553: [0, 1, 2, 0], 0x2554: [0, 2, 2, 0],
    0x2555: [0, 0, 1, 2], 0x2556: [0, 0, 2, 1], 0x2557: [0, 0, 2, 2], 0x2558: [1, 2, 0, 0],
    0x2559: [2, 1, 0, 0], 0x255a: [2, 2, 0, 0], 0x255b: [1, 0, 0, 2], 0x255c: [2, 0, 0, 1],
    0x255d: [2, 0, 0, 2], 0x255e: [1, 2, 1, 0], 0x255f: [2, 1, 2, 0], 0x2560: [2, 2, 2, 0],
    0x2561: [1, 0, 1, 2], 0x2562: [2, 0, 2, 1], 0x2563: [2, 0, 2, 2], 0x2564: [0, 2, 1, 2],
    0x2565: [0, 1, 2, 1], 0x2566: [0, 2, 2, 2], 0x2567: [1, 2, 0, 2], 0x2568: [2, 1, 0, 1],
    0x2569: [2, 2, 0, 2], 0x256a: [1, 2, 1, 2], 0x256b: [2, 1, 2, 1], 0x256c: [2, 2, 2, 2],
  };

  // Draws a box-drawing character in the cell at (x, y) with lines t pixels thick
  // that reach the cell's edges, so that they join the neighbours' without a gap. A
  // double line is a thick bar whose middle (its channel) is cleared afterwards;
  // where double lines meet, their channels join, and single lines are drawn last.
  function drawBox(dirs, x, y, fg, bg) {
    const t = Math.max(1, Math.round(cellW / 9));
    const sx = x + Math.floor((cellW - t) / 2), sy = y + Math.floor((cellH - t) / 2);
    const [up, right, down, left] = dirs;
    const vert = Math.max(up, down), horz = Math.max(left, right);
    const fill = (x0, y0, x1, y1) => { if (x1 > x0 && y1 > y0) ctx.fillRect(x0, y0, x1 - x0, y1 - y0); };
    // How far a line reaches past the centre: to cover the lines across it (thick),
    // or to meet them (a single line, a channel).
    const reach = (w, opposite, across) => {
      if (w === 2) {
        if (opposite === 2) return { thick: t, channel: t };
        if (across === 2) return { thick: 2 * t, channel: t };
        return across === 1 ? { thick: t, channel: 0 } : { thick: t, channel: t };
      }
      if (opposite) return { line: t };
      return { line: across === 2 ? 0 : t };
    };
    // Each direction: its weight, the weights opposite and across, the bar of a
    // double line and the middle (a single line, or a double line's channel) as
    // rectangles for a reach past the centre.
    const sides = [
      [up, down, horz, (r) => [sx - t, y, sx + 2 * t, sy + r], (r) => [sx, y, sx + t, sy + r]],
      [down, up, horz, (r) => [sx - t, sy + t - r, sx + 2 * t, y + cellH], (r) => [sx, sy + t - r, sx + t, y + cellH]],
      [left, right, vert, (r) => [x, sy - t, sx + r, sy + 2 * t], (r) => [x, sy, sx + r, sy + t]],
      [right, left, vert, (r) => [sx + t - r, sy - t, x + cellW, sy + 2 * t], (r) => [sx + t - r, sy, x + cellW, sy + t]],
    ];
    const bars = [], channels = [], singles = [];
    for (const [w, opposite, across, bar, middle] of sides) {
      if (!w) continue;
      const r = reach(w, opposite, across);
      if (w === 2) {
        bars.push(bar(r.thick));
        channels.push(middle(r.channel));
      } else {
        singles.push(middle(r.line));
      }
    }
    ctx.fillStyle = fg;
    for (const b of bars) fill(...b);
    ctx.fillStyle = bg;
    for (const c of channels) fill(...c);
    ctx.fillStyle = fg;
    for (const s of singles) fill(...s);
  }

  // The shades as dot patterns of the PC's pixels (a pixel is cellW / 9 device
  // pixels), fixed to the canvas so that neighbouring cells continue them.
  const patterns = new Map();
  function shade(level, fg, bg) {
    const key = level + fg + bg;
    let p = patterns.get(key);
    if (!p) {
      const u = Math.max(1, Math.round(cellW / 9));
      const tile = document.createElement('canvas');
      tile.width = tile.height = 2 * u;
      const tc = tile.getContext('2d');
      tc.fillStyle = bg;
      tc.fillRect(0, 0, 2 * u, 2 * u);
      tc.fillStyle = fg;
      const dots = [[[0, 0]], [[0, 0], [1, 1]], [[0, 0], [1, 1], [1, 0]]][level];
      for (const [dx, dy] of dots) tc.fillRect(dx * u, dy * u, u, u);
      p = ctx.createPattern(tile, 'repeat');
      patterns.set(key, p);
    }
    return p;
  }

  function drawCell(r, c, ch, attr) {
    const x = c * cellW, y = r * cellH;
    const fg = CSS[attr & 15], bg = CSS[(attr >> 4) & 7];  // no blinking: bit 7 is dropped
    ctx.fillStyle = bg;
    ctx.fillRect(x, y, cellW, cellH);
    const cp = glyphs[ch].codePointAt(0);
    if (cp === 0x20 || cp === 0xa0) return;
    const box = BOX[cp];
    if (box) return drawBox(box, x, y, fg, bg);
    ctx.fillStyle = fg;
    const half = Math.floor(cellW / 2), mid = Math.floor(cellH / 2);
    switch (cp) {
      case 0x2588: return ctx.fillRect(x, y, cellW, cellH);
      case 0x2580: return ctx.fillRect(x, y, cellW, mid);
      case 0x2584: return ctx.fillRect(x, y + mid, cellW, cellH - mid);
      case 0x258c: return ctx.fillRect(x, y, half, cellH);
      case 0x2590: return ctx.fillRect(x + half, y, cellW - half, cellH);
      case 0x2591: case 0x2592: case 0x2593:
        ctx.fillStyle = shade(cp - 0x2591, fg, bg);
        return ctx.fillRect(x, y, cellW, cellH);
    }
    ctx.save();
    ctx.beginPath();
    ctx.rect(x, y, cellW, cellH);
    ctx.clip();
    ctx.fillText(glyphs[ch], x + cellW / 2, y + cellH / 2 + fontPx * 0.346);
    ctx.restore();
  }

  function setFont() {
    // DejaVu Sans Mono is 0.602 em wide; its ascent and descent are 0.928 and 0.236 em.
    fontPx = Math.min(cellH * 0.82, cellW / 0.602);
    ctx.font = fontPx.toFixed(2) + 'px ' + FONT;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'alphabetic';
  }

  function drawPicture() {
    const image = new Uint8Array(M.HEAPU8.buffer, M._zv_cga(), 16384);
    if (shownPicture && image.every((b, i) => b === shownPicture[i])) return;
    shownPicture = image.slice();
    const off = document.createElement('canvas');
    off.width = 320;
    off.height = 200;
    const oc = off.getContext('2d');
    const rgba = new Uint8ClampedArray(M.HEAPU8.buffer, M._zv_cga_rgba(), 320 * 200 * 4);
    const data = new ImageData(rgba.slice(), 320, 200);
    oc.putImageData(data, 0, 0);
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(off, 0, 0, canvas.width, canvas.height);
  }

  // Draws what changed since the last time: the cells, or the picture in graphics
  // mode; then the cursor.
  function show() {
    const mode = M._zv_video_mode();
    if (mode !== shownMode) shown = null;
    shownMode = mode;
    if (mode !== 4) shownPicture = null;
    if (mode === 4) {
      drawPicture();
      cursor.style.display = 'none';
    } else {
      const now = cells();
      if (!shown) {
        shown = new Uint8Array(now.length);
        shown.fill(0xff);
        setFont();
      }
      for (let i = 0; i < now.length; i += 2) {
        if (now[i] === shown[i] && now[i + 1] === shown[i + 1]) continue;
        const cell = i >> 1;
        drawCell(Math.floor(cell / COLS), cell % COLS, now[i], now[i + 1]);
        shown[i] = now[i];
        shown[i + 1] = now[i + 1];
      }
      placeCursor(now);
    }
    if (timing.firstFrame < 0) timing.firstFrame = performance.now();
    if (timing.firstPicture === -1 && !blank(mode)) {
      timing.firstPicture = -2;
      requestAnimationFrame(() => { timing.firstPicture = performance.now(); });
    }
    if (timing.keyStart >= 0) {
      const start = timing.keyStart;
      timing.keyStart = -1;
      timing.keyDraws.push(performance.now() - start);
      requestAnimationFrame(() => timing.keyUpdates.push(performance.now() - start));
    }
  }

  // Nothing on the screen yet: a black picture, or blank cells on black.
  function blank(mode) {
    if (mode === 4) return !shownPicture.some((b) => b);
    const now = cells();
    for (let i = 0; i < now.length; i += 2) {
      const cp = glyphs[now[i]].codePointAt(0);
      if ((cp !== 0x20 && cp !== 0xa0) || (now[i + 1] & 0x70)) return false;
    }
    return true;
  }

  // The PC's underline cursor in the colour of its cell's text; row 25 hides it.
  function placeCursor(now) {
    const r = M._zv_cursor_row(), c = M._zv_cursor_col();
    if (r < 0 || r >= ROWS || c < 0 || c >= COLS) {
      cursor.style.display = 'none';
      return;
    }
    const left = parseFloat(canvas.style.left), top = parseFloat(canvas.style.top);
    const u = cellH / 16;
    cursor.style.display = 'block';
    cursor.style.left = left + (c * cellW) / dpr + 'px';
    cursor.style.top = top + (r * cellH + Math.round(13 * u)) / dpr + 'px';
    cursor.style.width = cellW / dpr + 'px';
    cursor.style.height = Math.max(1, Math.round(2 * u)) / dpr + 'px';
    cursor.style.background = CSS[now[(r * COLS + c) * 2 + 1] & 15];
  }


  // The program runs: its glyphs and colours, and the screen drawn to fit the window.
  function attach(program) {
    M = program;
    for (let b = 0; b < 256; ++b) glyphs.push(String.fromCodePoint(M._zv_glyph(b)));
    CSS = Array.from({ length: 16 }, (_, c) => '#' + M._zv_rgb(c).toString(16).padStart(6, '0'));
    layout();
    window.addEventListener('resize', layout);
  }

  // The screen as text and attributes: 25 rows of 80 characters and of 80 bytes.
  function grid() {
    const text = [], attrs = [];
    if (!M) return { text, attrs };
    const now = cells();
    for (let r = 0; r < ROWS; ++r) {
      let row = '';
      const a = [];
      for (let c = 0; c < COLS; ++c) {
        row += glyphs[now[(r * COLS + c) * 2]];
        a.push(now[(r * COLS + c) * 2 + 1]);
      }
      text.push(row);
      attrs.push(a);
    }
    return { text, attrs };
  }

  // Where the cells are on the page, in CSS pixels.
  function geometry() {
    return {
      left: parseFloat(canvas.style.left) + frame.offsetLeft, top: parseFloat(canvas.style.top) + frame.offsetTop,
      cellWidth: cellW / dpr, cellHeight: cellH / dpr, devicePixelRatio: dpr,
    };
  }

  ZV.screen = { attach, show, grid, geometry, timing, canvas, cellSize, layout };
})(window.ZV = window.ZV || {});
