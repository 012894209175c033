// The page of the game: draws the program's text screen and pictures on a canvas,
// hands it the keys typed while the screen has the focus, rings its bell, keeps its
// game directory in the browser (IndexedDB) and moves the player's files out and in
// as one tar archive, the same bytes as in the terminal program's game directory.
//
// For tests and tools, window.zlatovrat reads the screen: grid() gives
// {text: 25 strings of 80 characters, attrs: 25 arrays of 80 attribute bytes}, idle()
// is true while the game waits for a key.
'use strict';

(function () {
  const ROWS = 25, COLS = 80;
  // The PC's 16 colours, as the terminal front end shows them.
  const PC_RGB = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
  const CSS = PC_RGB.map((c) => '#' + c.toString(16).padStart(6, '0'));
  const CGA_PALETTE = [0, 11, 13, 15];  // the BIOS default palette of mode 4
  const WAIT_KEY = 1;  // zv_waiting(): 0 busy, 1 a key wait, 2 a timed wait
  const FONT = '"ZV Mono", "DejaVu Sans Mono", monospace';

  const canvas = document.getElementById('screen');
  const frame = document.getElementById('frame');
  const cursor = document.getElementById('cursor');
  const status = document.getElementById('status');
  const ctx = canvas.getContext('2d', { alpha: false });

  let M = null;            // the program, once it runs
  let gameDir = '';        // its directory in the browser's file system
  let storage = null;      // the directory is kept in IndexedDB (null: not known yet)
  let glyphs = [];         // the character of each code page byte
  let cellW = 9, cellH = 16, dpr = 1;
  let shown = null;        // the cells as drawn: a character and an attribute each
  let shownMode = -1;      // the video mode drawn
  let wake = null;         // ends the game's current wait
  let bells = 0;
  let audio = null;        // made at the first key: browsers allow sound only after one
  let keyStart = -1;       // when the key being handled arrived
  const timing = { firstFrame: -1, keyUpdates: [] };

  function cells() { return new Uint8Array(M.HEAPU8.buffer, M._zv_cells(), ROWS * COLS * 2); }

  // ---- Drawing ----------------------------------------------------------------

  // The cell size in device pixels: whole pixels, so that lines meet across cells;
  // 9:16 like the VGA's text cells, and as large as the frame allows.
  function layout() {
    dpr = window.devicePixelRatio || 1;
    const w = frame.clientWidth * dpr, h = frame.clientHeight * dpr;
    cellW = Math.max(2, Math.floor(Math.min(w / COLS, (h / ROWS) * 9 / 16)));
    cellH = Math.round(cellW * 16 / 9);
    while (cellW > 2 && cellH * ROWS > h) cellH = Math.round(--cellW * 16 / 9);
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

  let fontPx = 13;
  function setFont() {
    // DejaVu Sans Mono is 0.602 em wide; its ascent and descent are 0.928 and 0.236 em.
    fontPx = Math.min(cellH * 0.82, cellW / 0.602);
    ctx.font = fontPx.toFixed(2) + 'px ' + FONT;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'alphabetic';
  }

  let shownPicture = null;  // the CGA memory as drawn; null when the canvas shows other
  function drawPicture() {
    const image = new Uint8Array(M.HEAPU8.buffer, M._zv_cga(), 16384);
    if (shownPicture && image.every((b, i) => b === shownPicture[i])) return;
    shownPicture = image.slice();
    const off = document.createElement('canvas');
    off.width = 320;
    off.height = 200;
    const oc = off.getContext('2d');
    const data = oc.createImageData(320, 200);
    for (let y = 0; y < 200; ++y) {
      for (let x = 0; x < 320; ++x) {
        const b = image[(y & 1) * 8192 + (y >> 1) * 80 + (x >> 2)];
        const rgb = PC_RGB[CGA_PALETTE[(b >> (6 - 2 * (x & 3))) & 3]];
        const i = (y * 320 + x) * 4;
        data.data[i] = rgb >> 16;
        data.data[i + 1] = (rgb >> 8) & 255;
        data.data[i + 2] = rgb & 255;
        data.data[i + 3] = 255;
      }
    }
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
    if (keyStart >= 0) {
      timing.keyUpdates.push(performance.now() - keyStart);
      keyStart = -1;
    }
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

  // ---- Keys and the bell ---------------------------------------------------------

  canvas.addEventListener('keydown', (e) => {
    if (!M || e.isComposing) return;
    const name = M._zv_key_name();
    const bytes = new TextEncoder().encode(e.key).subarray(0, 31);
    M.HEAPU8.set(bytes, name);
    M.HEAPU8[name + bytes.length] = 0;
    const mods = (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.metaKey ? 4 : 0);
    if (!M._zv_key(mods)) return;
    e.preventDefault();
    if (!audio && window.AudioContext) audio = new AudioContext();
    keyStart = performance.now();
    if (wake) wake();
  });
  canvas.addEventListener('blur', () => { status.textContent = 'Щёлкните по экрану, чтобы играть'; });
  canvas.addEventListener('focus', () => { status.textContent = storageNote(); });

  function bell() {
    ++bells;
    if (!audio) return;
    const osc = audio.createOscillator(), gain = audio.createGain();
    osc.type = 'square';
    osc.frequency.value = 800;
    gain.gain.value = 0.05;
    osc.connect(gain).connect(audio.destination);
    osc.start();
    osc.stop(audio.currentTime + 0.12);
  }

  // The game waits for a key (ms < 0) or lets ms milliseconds pass, which a key cuts
  // short.
  function keyOrTime(ms) {
    return new Promise((resolve) => {
      let timer = 0;
      wake = () => {
        wake = null;
        clearTimeout(timer);
        resolve();
      };
      if (ms >= 0) timer = setTimeout(wake, ms);
    });
  }

  // ---- The game directory -----------------------------------------------------

  function storageNote() {
    return storage !== false ? '' : 'Хранилище браузера недоступно: файлы игры не сохранятся';
  }

  function syncfs(populate) {
    return new Promise((resolve) => M.FS.syncfs(populate, (err) => resolve(!err)));
  }

  // The directory's files with their times and sizes: a change to any is a write.
  function listing() {
    const out = [];
    for (const name of M.FS.readdir(gameDir)) {
      if (name === '.' || name === '..') continue;
      const st = M.FS.stat(gameDir + '/' + name);
      out.push(name + ' ' + st.mtime.getTime() + ' ' + st.size);
    }
    return out.sort().join('\n');
  }

  // One page at a time plays in the browser's game directory, as one program at a time
  // in a directory on disk: two would each write back their own copy of the files and
  // undo what the other wrote. A second tab waits, and plays once the first one is
  // closed. (Without Web Locks, on a page not served securely, pages do not wait.)
  let lockedOut = false;
  function takeGameDir() {
    if (!navigator.locks) return Promise.resolve();
    return new Promise((granted) => {
      let held = false;
      navigator.locks.request('zlatovrat-game-dir', () => {
        held = true;
        lockedOut = false;
        notice('');
        granted();
        return new Promise(() => {});  // held while the page lives
      });
      setTimeout(() => {
        if (held) return;
        lockedOut = true;
        notice('Игра уже открыта в другой вкладке. Она начнётся здесь, когда ту закроют.');
      }, 300);
    });
  }

  let synced = '';        // the listing last written back
  let syncing = null;     // the write-back in progress
  async function loadGameDir(dir) {
    await takeGameDir();
    gameDir = dir;
    try {
      storage = await syncfs(true);
    } catch (e) {
      storage = false;
    }
    status.textContent = storageNote();
  }

  // Writes the game directory back to IndexedDB when it changed since the last time;
  // one write-back at a time, the next one when it is done.
  function persist() {
    if (!storage || syncing) return syncing;
    const now = listing();
    if (now === synced) return Promise.resolve();
    syncing = syncfs(false).then((ok) => {
      syncing = null;
      if (ok) synced = now;
      else status.textContent = 'Не удалось записать файлы игры в хранилище браузера';
      if (ok && listing() !== synced) return persist();
    });
    return syncing;
  }
  window.addEventListener('pagehide', persist);

  function playerFiles() { return M.UTF8ToString(M._zv_player_files()).split('\n').filter(Boolean); }

  // A ustar archive of the files: 512-byte headers, the data padded to 512 bytes.
  function tar(files) {
    const blocks = [];
    const text = (h, at, len, s) => { for (let i = 0; i < s.length && i < len; ++i) h[at + i] = s.charCodeAt(i); };
    const octal = (h, at, len, n) => text(h, at, len, n.toString(8).padStart(len - 1, '0'));
    const mtime = Math.floor(Date.now() / 1000);
    for (const [name, data] of files) {
      const h = new Uint8Array(512);
      text(h, 0, 100, name);
      octal(h, 100, 8, 0o644);
      octal(h, 108, 8, 0);
      octal(h, 116, 8, 0);
      octal(h, 124, 12, data.length);
      octal(h, 136, 12, mtime);
      h.fill(32, 148, 156);
      h[156] = 48;  // '0': a regular file
      text(h, 257, 8, 'ustar\x0000');
      octal(h, 148, 7, h.reduce((a, b) => a + b, 0));
      blocks.push(h, data, new Uint8Array((512 - (data.length % 512)) % 512));
    }
    blocks.push(new Uint8Array(1024));
    return new Blob(blocks, { type: 'application/x-tar' });
  }

  // The regular files of a tar archive by name; null when it is none.
  function untar(bytes) {
    const files = new Map();
    for (let at = 0; at + 512 <= bytes.length; ) {
      const h = bytes.subarray(at, at + 512);
      if (h.every((b) => b === 0)) break;
      const field = (from, len) => String.fromCharCode(...h.subarray(from, from + len)).replace(/\0.*$/s, '');
      const sum = h.reduce((a, b, i) => a + (i >= 148 && i < 156 ? 32 : b), 0);
      if (parseInt(field(148, 8).trim(), 8) !== sum) return null;
      const size = parseInt(field(124, 12).trim() || '0', 8);
      if (!(size >= 0) || at + 512 + size > bytes.length) return null;  // cut short
      const type = field(156, 1);
      const name = (field(345, 155) ? field(345, 155) + '/' : '') + field(0, 100);
      if (type === '0' || type === '') files.set(name.replace(/^\.\//, ''), bytes.slice(at + 512, at + 512 + size));
      at += 512 + Math.ceil(size / 512) * 512;
    }
    return files;
  }

  function exportFiles() {
    const files = [];
    for (const name of playerFiles()) {
      try {
        files.push([name, M.FS.readFile(gameDir + '/' + name)]);
      } catch (e) {
        // a file the player does not have yet
      }
    }
    const a = document.createElement('a');
    a.href = URL.createObjectURL(tar(files));
    a.download = 'zlatovrat-files.tar';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    canvas.focus();
  }

  // The archive's player files take the place of the ones here (those it lacks go),
  // and the game starts again on them.
  async function importFiles(file) {
    const files = untar(new Uint8Array(await file.arrayBuffer()));
    const known = playerFiles();
    if (!files || ![...files.keys()].some((n) => known.includes(n))) {
      status.textContent = 'В архиве нет файлов игрока';
      canvas.focus();
      return;
    }
    for (const name of known) {
      const path = gameDir + '/' + name;
      if (files.has(name)) M.FS.writeFile(path, files.get(name));
      else if (M.FS.analyzePath(path).exists) M.FS.unlink(path);
    }
    await persist();
    location.reload();
  }

  // Both only once the page has the game directory (not while another tab plays).
  document.getElementById('export').addEventListener('click', () => { if (gameDir) exportFiles(); });
  const picker = document.getElementById('import-file');
  document.getElementById('import').addEventListener('click', () => { if (gameDir) picker.click(); });
  picker.addEventListener('change', () => { if (gameDir && picker.files[0]) importFiles(picker.files[0]); });
  document.getElementById('restart').addEventListener('click', () => location.reload());

  function notice(text, restart) {
    document.getElementById('notice-text').textContent = text;
    document.getElementById('restart').hidden = !restart;
    document.getElementById('notice').style.display = text ? 'block' : 'none';
  }

  function ended(code) {
    notice(code === 0 ? 'Игра окончена.' : 'Игра окончена с ошибкой (код ' + code + ').', true);
    ended.code = code;
  }

  // ---- Start ---------------------------------------------------------------------

  const fontReady = document.fonts ? document.fonts.load('16px "ZV Mono"', 'Ж═') : Promise.resolve();
  window.Module = {
    zv: { show, bell, persist, ended, keyOrTime, loadGameDir },
    preRun: [() => {
      // The program starts once the font is there: its first screen is drawn with it.
      window.Module.addRunDependency('font');
      fontReady.catch(() => {}).then(() => window.Module.removeRunDependency('font'));
    }],
    onRuntimeInitialized() {
      M = window.Module;
      for (let b = 0; b < 256; ++b) glyphs.push(String.fromCodePoint(M._zv_glyph(b)));
      layout();
      canvas.focus();
    },
    onAbort: (what) => { status.textContent = 'Программа остановлена: ' + what; },
    print: (s) => console.log(s),
    printErr: (s) => { console.error(s); status.textContent = s; },
  };
  window.addEventListener('resize', layout);

  window.zlatovrat = {
    grid() {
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
    },
    idle: () => !!M && M._zv_waiting() === WAIT_KEY && !M._zv_keys_waiting(),
    // What the game does: 'key' (waits for a key), 'timed' (a timed wait), 'busy',
    // 'ended', or 'locked-out' (another tab plays); with the video mode, the cursor and
    // the bells rung so far.
    state: () => M ? {
      waiting: lockedOut ? 'locked-out' : ended.code !== undefined ? 'ended' : ['busy', 'key', 'timed'][M._zv_waiting()],
      keysWaiting: !!M._zv_keys_waiting(),
      videoMode: M._zv_video_mode(),
      cursor: [M._zv_cursor_row(), M._zv_cursor_col()],
      bells,
      exitCode: ended.code,
    } : { waiting: 'loading' },
    // The files are all written back to the browser's storage.
    persisted: () => storage === true && !syncing && listing() === synced,
    // Where the cells are on the page, in CSS pixels.
    geometry: () => ({
      left: parseFloat(canvas.style.left) + frame.offsetLeft, top: parseFloat(canvas.style.top) + frame.offsetTop,
      cellWidth: cellW / dpr, cellHeight: cellH / dpr, devicePixelRatio: dpr,
    }),
    timing: () => ({ firstFrame: timing.firstFrame, keyUpdates: timing.keyUpdates.slice() }),
  };
})();
