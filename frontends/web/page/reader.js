// What a screen reader gets of the game. The canvas is hidden from it; the 25 rows
// stand in the page as text instead (out of sight), and after every key a live
// region says what changed in the player's terms, from what the program says has
// the player's attention (zv_focus_record): the newly highlighted menu item with the
// line that describes it, a window that opened, the entry field being typed (when it
// starts and when it is left, never letter by letter), a report's figures; a whole
// new screen by its title line and the key that reads all of it (F4, which the game
// does not use).
'use strict';

(function (ZV) {
  const ROWS = 25, COLS = 80;
  const READ_ALL_KEY = 'F4';
  // More cells than this changed at one key make a new screen.
  const NEW_SCREEN_CELLS = 800;
  // What changed is read out whole up to this many characters; beyond, its title.
  const LONGEST = 500;
  // A new screen with this many new shade and block cells is a chart (or a picture
  // of text): its lines with words are told, not its scales.
  const CHART_BARS = 10;

  const screenEl = document.getElementById('screen');
  const rowsEl = document.getElementById('reader-rows');
  const said = document.getElementById('reader-said');

  let M = null;
  let glyphs = [];
  let last = null;       // the screen and focus last told: {cells, mode, focus}
  let shownRows = [];    // the rows' text as in the page
  let saidText = '';

  // Lines, corners, shades, blocks and marks draw; they say nothing.
  function drawing(ch) {
    const cp = ch.codePointAt(0);
    return (cp >= 0x2500 && cp <= 0x25ff) || cp === 0xa0;
  }
  const hasLetters = (t) => /\p{L}/u.test(t);

  // Cells as text: drawing characters as blanks, runs of blanks as one, no blanks at
  // either end.
  function textOf(cells, row, from, to) {
    let s = '';
    for (let c = Math.max(0, from); c < Math.min(COLS, to); ++c) {
      const ch = glyphs[cells[(row * COLS + c) * 2]];
      s += drawing(ch) ? ' ' : ch;
    }
    return s.replace(/\s+/g, ' ').trim();
  }
  function spanText(cells, span) { return span.row ? textOf(cells, span.row - 1, span.col - 1, span.col - 1 + span.width) : ''; }

  // The text of row r between the lines on either side of columns [from, to).
  function cellText(cells, r, from, to) {
    const at = (c) => glyphs[cells[(r * COLS + c) * 2]];
    while (from > 0 && !drawing(at(from - 1))) --from;
    while (to < COLS && !drawing(at(to))) ++to;
    return textOf(cells, r, from, to);
  }

  // A bare figure is named by the words before it on its row (a price in a table), or
  // by those over it (a panel's figure under its label); '' when neither has any.
  function labelOf(cells, r, from, to) {
    let words = '';
    for (let c = from - 1; c >= 0; --c) {
      const ch = glyphs[cells[(r * COLS + c) * 2]];
      if (!drawing(ch)) words = ch + words;
      else if (hasLetters(words)) break;
      else words = '';  // other figures of the row
    }
    if (hasLetters(words)) return words.replace(/\s+/g, ' ').trim();
    for (let above = r - 1; above >= Math.max(0, r - 3); --above) {
      const t = cellText(cells, above, from, to);
      if (hasLetters(t)) return t;
    }
    return '';
  }
  function readFocus() {
    const r = new Int32Array(M.HEAPU8.buffer, M._zv_focus_record(), 16);
    const span = (i) => ({ row: r[i], col: r[i + 1], width: r[i + 2] });
    return {
      item: span(0), hint: span(3), field: span(6), promptCol: r[9], fieldCursor: r[10],
      window: { top: r[11], left: r[12], bottom: r[13], right: r[14] }, windows: r[15],
    };
  }

  const sameSpan = (a, b) => a.row === b.row && a.col === b.col && a.width === b.width;

  // Joins lines into sentences.
  function sentences(lines) {
    return lines.filter(Boolean).map((l) => (/[.:;?!]$/.test(l) ? l : l + '.')).join(' ');
  }

  // The item under the bar; a bare figure with its label.
  function itemText(cells, item) {
    const text = spanText(cells, item);
    if (hasLetters(text) || !text) return text;
    const label = labelOf(cells, item.row - 1, item.col - 1, item.col - 1 + item.width);
    return label ? label + ' ' + text : text;
  }

  function windowText(cells, w) {
    const lines = [];
    for (let r = w.top; r < w.bottom - 1; ++r) lines.push(textOf(cells, r, w.left, w.right - 1));
    return sentences(lines);
  }

  const inWord = (cells, r, c) => {
    const ch = glyphs[cells[(r * COLS + c) * 2]];
    return ch.trim() !== '' && !drawing(ch);
  };
  const changedAt = (before, cells, r, c) => {
    const i = (r * COLS + c) * 2;
    return !before || before[i] !== cells[i] || before[i + 1] !== cells[i + 1];
  };

  // The cells that changed, as blocks of the screen: runs of changed cells on each row
  // (a few cells that happen to be the same do not part a run), joined across rows
  // where they overlap; each block read row by row over its columns, the largest
  // first, a bare figure with its label. A report comes out apart from the figures
  // beside it.
  function changedText(before, cells, lettered) {
    const GAP = 3;
    const runs = [];
    for (let r = 0; r < ROWS; ++r) {
      let run = null;
      for (let c = 0; c < COLS; ++c) {
        if (!changedAt(before, cells, r, c)) continue;
        if (run && c - run.to < GAP) run.to = c + 1;
        else runs.push(run = { r, from: c, to: c + 1 });
      }
    }
    const blocks = [];
    for (const run of runs) {
      const joined = new Set();
      for (const b of blocks) {
        if (b.gone) continue;
        if (b.runs.some((o) => o.r === run.r - 1 && o.from < run.to && run.from < o.to)) joined.add(b);
      }
      let block;
      for (const b of joined) {
        if (!block) { block = b; continue; }
        block.runs.push(...b.runs);
        b.gone = true;
      }
      if (!block) blocks.push(block = { runs: [] });
      block.runs.push(run);
    }
    const texts = [];
    for (const b of blocks.filter((x) => !x.gone)) {
      const from = Math.min(...b.runs.map((x) => x.from)), to = Math.max(...b.runs.map((x) => x.to));
      const top = Math.min(...b.runs.map((x) => x.r)), bottom = Math.max(...b.runs.map((x) => x.r));
      const lines = [];
      for (let r = top; r <= bottom; ++r) {
        // Words that run past the changed cells are read whole.
        let a = from, z = to;
        while (a > 0 && inWord(cells, r, a - 1)) --a;
        while (z < COLS && inWord(cells, r, z)) ++z;
        const line = textOf(cells, r, a, z);
        if (!lettered || hasLetters(line)) lines.push(line);
      }
      if (top === bottom && lines[0] && !hasLetters(lines[0])) {
        const label = labelOf(cells, top, from, to);
        if (label) lines[0] = label + ' ' + lines[0];
      }
      const text = sentences(lines);
      if (text) texts.push({ text, size: b.runs.reduce((n, x) => n + x.to - x.from, 0), top, from });
    }
    texts.sort((a, b) => b.size - a.size || a.top - b.top || a.from - b.from);
    return texts.map((t) => t.text);
  }

  // The first line of text among the rows that changed.
  function titleOf(before, cells) {
    for (let r = 0; r < ROWS; ++r) {
      let from = COLS, to = 0;
      for (let c = 0; c < COLS; ++c) if (changedAt(before, cells, r, c)) from = Math.min(from, c), to = c + 1;
      const t = from < to ? textOf(cells, r, from, to) : '';
      if (t) return t;
    }
    return '';
  }

  // Shades and blocks among the changed cells: a chart's bars.
  function barsChanged(before, cells) {
    let n = 0;
    for (let i = 0; i < cells.length; i += 2) {
      const cp = glyphs[cells[i]].codePointAt(0);
      n += cp >= 0x2580 && cp <= 0x259f && (!before || before[i] !== cells[i]);
    }
    return n;
  }

  function changedCount(before, cells) {
    if (!before) return ROWS * COLS;
    let n = 0;
    for (let i = 0; i < cells.length; i += 2) n += before[i] !== cells[i] || before[i + 1] !== cells[i + 1];
    return n;
  }

  // What to say of the step from `was` to `now`; '' for nothing.
  function tell(was, now) {
    const { cells, focus: f } = now;
    const before = was && was.mode === now.mode ? was.cells : null;
    const parts = [];
    const wasField = was ? was.focus.field : { row: 0 };
    // A field left: what it held.
    if (wasField.row && !sameSpan(wasField, f.field)) {
      // Keys typed ahead reach the field without a wait: what it shows now, where it
      // still shows what it held at the last one.
      const at = [wasField.row - 1, wasField.col - 1];
      const then = textOf(was.cells, ...at, was.focus.fieldCursor - 1);
      const shown = textOf(cells, ...at, at[1] + wasField.width);
      const value = shown.startsWith(then) && now.mode === was.mode ? shown : then;
      parts.push('Введено: ' + (value || 'пусто') + '.');
    }
    const typing = f.field.row && sameSpan(wasField, f.field);
    if (typing) return parts.join(' ');  // what the player types is his own echo
    const newWindow = f.window.top && (!was || was.focus.windows !== f.windows);
    const newScreen = changedCount(before, cells) > NEW_SCREEN_CELLS;
    const readAll = 'Весь экран — ' + READ_ALL_KEY + '.';
    const changes = () => {
      // A chart: its headings, not its scales.
      if (newScreen && barsChanged(before, cells) >= CHART_BARS) {
        return changedText(before, cells, true).join(' ') + ' ' + readAll;
      }
      const text = changedText(before, cells).join(' ');
      return text.length <= LONGEST ? text : sentences([titleOf(before, cells)]) + ' ' + readAll;
    };
    if (f.field.row) {
      // A field starts: where it is and what it asks for.
      parts.push(newWindow ? windowText(cells, f.window) : changes());
      const value = textOf(cells, f.field.row - 1, f.field.col - 1, f.fieldCursor - 1);
      parts.push('Поле ввода' + (value ? ': ' + value : '') + '.');
    } else if (f.item.row) {
      const item = itemText(cells, f.item), hint = spanText(cells, f.hint);
      const described = sentences([item, hint]);
      if (newWindow) parts.push(windowText(cells, f.window), 'Выбрано: ' + described);
      else if (newScreen) parts.push(sentences([titleOf(before, cells)]), described, readAll);
      else if (!was || !sameSpan(was.focus.item, f.item) || was.focus.field.row) parts.push(described);
      else parts.push(changes(), described);  // the same item, and something else changed
    } else if (newWindow) {
      parts.push(windowText(cells, f.window));
    } else if (now.mode === 4) {
      if (!was || was.mode !== 4) parts.push('Картинка.');
    } else {
      parts.push(changes());
    }
    return parts.filter(Boolean).join(' ');
  }

  function say(text) {
    if (!text) return;
    // The same words again are still news: a blank at the end makes them a change.
    if (text === saidText) text += ' ';
    saidText = text;
    said.textContent = text;
  }

  // The rows in the page as the screen shows them; none under a picture.
  function showRows(cells) {
    for (let r = 0; r < ROWS; ++r) {
      const t = cells ? textOf(cells, r, 0, COLS) : '';
      if (t !== shownRows[r]) rowsEl.children[r].textContent = shownRows[r] = t;
    }
  }

  // After every drawn screen: the rows, and what changed since the last told.
  function update() {
    if (!M) return;
    const mode = M._zv_video_mode();
    const cells = new Uint8Array(M.HEAPU8.buffer, M._zv_cells(), ROWS * COLS * 2);
    const focus = readFocus();
    if (last && last.mode === mode && JSON.stringify(last.focus) === JSON.stringify(focus)
        && cells.every((b, i) => b === last.cells[i])) return;
    const now = { cells: cells.slice(), mode, focus };
    showRows(mode === 4 ? null : now.cells);
    say(tell(last, now));
    last = now;
  }

  function readAll() {
    const lines = [];
    if (last && last.mode !== 4) for (let r = 0; r < ROWS; ++r) lines.push(textOf(last.cells, r, 0, COLS));
    say(sentences(lines) || 'Экран пуст.');
  }

  // F4 reads the whole screen; the game never sees it.
  screenEl.addEventListener('keydown', (e) => {
    if (e.key !== READ_ALL_KEY || e.ctrlKey || e.altKey || e.metaKey || e.shiftKey) return;
    e.preventDefault();
    e.stopImmediatePropagation();
    readAll();
  });

  function attach(program) {
    M = program;
    for (let b = 0; b < 256; ++b) glyphs.push(String.fromCodePoint(M._zv_glyph(b)));
    for (let r = 0; r < ROWS; ++r) {
      const row = document.createElement('div');
      row.setAttribute('role', 'listitem');
      rowsEl.appendChild(row);
      shownRows.push('');
    }
  }

  ZV.reader = { attach, update, readAll, said: () => said.textContent };
})(window.ZV = window.ZV || {});
