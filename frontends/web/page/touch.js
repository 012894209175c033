// Playing by touch: on-screen keys that send the game's keys, and a key that opens the
// phone's own keyboard, whose characters reach the game as a physical keyboard's do.
// Shown on a touch screen (a coarse pointer, or from the first touch on); a desktop
// with a mouse keeps the page as it is. In portrait the screen takes the whole width
// and the keys lie below it; in landscape they stand beside it. "Клавиши" in the bar
// hides and shows them; a tap on the screen gives it the focus and shows them, and
// sends no key.
'use strict';

(function (ZV) {
  // Each key: its key value as a keyboard event gives it (null for the phone's
  // keyboard), its label, its accessible name and its place in the grids below.
  const KEYS = [
    ['Escape', 'Esc', 'Выход (Esc)', 'esc'], ['F1', 'F1', 'Помощь (F1)', 'f1'],
    ['F2', 'F2', 'Сокращения (F2)', 'f2'], ['Tab', 'Tab', 'Табуляция (Tab)', 'tab'],
    ['Home', 'Home', 'В начало (Home)', 'home'], ['ArrowUp', '↑', 'Вверх', 'up'],
    ['End', 'End', 'В конец (End)', 'end'], ['Backspace', 'Bksp', 'Забой (Bksp)', 'bksp'],
    ['ArrowLeft', '←', 'Влево', 'left'], ['ArrowDown', '↓', 'Вниз', 'down'],
    ['ArrowRight', '→', 'Вправо', 'right'], ['Delete', 'Del', 'Удаление (Del)', 'del'],
    ['PageUp', 'PgUp', 'Страница вверх (PgUp)', 'pgup'], ['PageDown', 'PgDn', 'Страница вниз (PgDn)', 'pgdn'],
    [' ', 'Пробел', 'Пробел', 'space'],
    ...'0123456789'.split('').map((d) => [d, d, d, 'd' + d]),
    ['.', '.', 'Точка', 'dot'], [null, 'Абв', 'Абв: клавиатура телефона', 'abc'],
    ['Enter', 'Ввод', 'Ввод', 'enter'],
  ];
  const BELOW = `"esc f1 f2 tab d7 d8 d9" "home up end bksp d4 d5 d6" "left down right del d1 d2 d3"
    "pgup pgdn space space d0 dot abc" "enter enter enter enter enter enter enter"`;
  const BESIDE = `"esc f1 f2 tab" "home up end bksp" "left down right del" "pgup pgdn space space"
    "d7 d8 d9 abc" "d4 d5 d6 dot" "d1 d2 d3 d0" "enter enter enter enter"`;
  const SIDE_MIN = 190, SIDE_MAX = 300;  // CSS pixels: four columns of keys a finger can hit
  const BELOW_MIN = 5 * 40 + 4 * 4 + 8;  // five rows of keys, their gaps and padding
  const STYLE = `
    body.zv-keys { display: grid; grid-template: auto auto minmax(0, 1fr) / minmax(0, 1fr); }
    body.zv-keys.zv-beside { grid-template: minmax(0, 1fr) auto / minmax(0, 1fr) auto; }
    body.zv-keys #frame { grid-area: 1 / 1; }
    body.zv-keys #bar { grid-area: 2 / 1; }
    body.zv-keys.zv-beside #bar { grid-area: 2 / 1 / 3 / 3; }
    /* Quick taps are keys, not a zoom; a pressed key lights up by itself. */
    body.zv-touch { touch-action: manipulation; -webkit-tap-highlight-color: transparent; }
    #keys { grid-area: 3 / 1; display: grid; gap: 4px; padding: 4px; box-sizing: border-box; min-height: 0;
            user-select: none; -webkit-user-select: none; -webkit-touch-callout: none;
            grid-template-areas: ${BELOW}; grid-template-columns: repeat(7, minmax(0, 1fr));
            grid-template-rows: repeat(5, minmax(0, 72px)); align-content: end; }
    body.zv-beside #keys { grid-area: 1 / 2; grid-template-areas: ${BESIDE};
            grid-template-columns: repeat(4, minmax(0, 1fr)); grid-template-rows: repeat(8, minmax(0, 1fr)); }
    #keys[hidden] { display: none; }
    #keys button { min-width: 0; min-height: 0; padding: 0; font: 15px/1 sans-serif; color: #ddd;
                   background: #1c1c1c; border: 1px solid #555; border-radius: 6px; }
    #keys button.zv-down, #keys button[aria-pressed="true"] { background: #3a3a3a; border-color: #aaa; }
    #phone-keys { position: absolute; left: 0; top: 0; width: 1px; height: 1px; padding: 0; border: 0;
                  opacity: 0; font-size: 16px; caret-color: transparent; pointer-events: none; }`;

  const canvas = document.getElementById('screen');  // the element that takes the game's keys
  const frame = document.getElementById('frame');
  const bar = document.getElementById('bar');
  let on = false;    // the page is in touch mode
  let keys = null;   // the on-screen keys, once in touch mode
  let toggle = null; // "Клавиши" in the bar
  let field = null;  // the phone keyboard's field
  let abc = null;    // its key

  // ---- The keys --------------------------------------------------------------------

  // The buttons pointers went down on (and sent from) in this touch of the screen, one
  // finger or more, whose clicks are still to come.
  const pressed = new Set();
  const down = new Map();  // the pointers on keys: the button of each
  function build() {
    const style = document.createElement('style');
    style.textContent = STYLE;
    document.head.appendChild(style);
    keys = document.createElement('div');
    keys.id = 'keys';
    keys.setAttribute('role', 'group');
    keys.setAttribute('aria-label', 'Клавиши игры');
    for (const [key, label, name, area] of KEYS) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = label;
      b.setAttribute('aria-label', name);
      b.style.gridArea = area;
      if (key === null) {
        abc = b;
        b.setAttribute('aria-pressed', 'false');
      } else {
        b.dataset.key = key;
      }
      keys.appendChild(b);
    }
    document.body.insertBefore(keys, bar);
    // A key sends as the finger touches it. Cancelling the pointerdown keeps the focus
    // where it is (on the screen, or in the phone keyboard's field, which stays open)
    // and the mouse events a touch emulates; the click that still follows is that of
    // a press, and sends nothing more (even where the keys moved under the finger and
    // the click hits another). A click with no pointer (the keyboard, a screen reader)
    // sends the key.
    keys.addEventListener('pointerdown', (e) => {
      const b = e.target.closest('button');
      if (!b || e.button !== 0) return;
      e.preventDefault();
      if (!down.size) pressed.clear();
      down.set(e.pointerId, b);
      pressed.add(b);
      b.classList.add('zv-down');
      if (b.dataset.key !== undefined) ZV.sendKey(b.dataset.key);
    });
    // A pointer lets go wherever it is by then; a cancelled one (the finger slid away)
    // makes no click.
    const release = (cancelled) => (e) => {
      const b = down.get(e.pointerId);
      if (!b) return;
      down.delete(e.pointerId);
      b.classList.remove('zv-down');
      if (cancelled) pressed.delete(b);
    };
    window.addEventListener('pointerup', release(false), true);
    window.addEventListener('pointercancel', release(true), true);
    keys.addEventListener('click', (e) => {
      const b = e.target.closest('button');
      if (!b) return;
      const fromPointer = pressed.delete(b) || !!e.pointerType;
      // The phone keyboard opens on the click: browsers open it only for a focus that
      // a finished tap asks for.
      if (b === abc) return phoneKeyboard(document.activeElement !== field);
      if (!fromPointer) ZV.sendKey(b.dataset.key);
    });
    keys.addEventListener('contextmenu', (e) => e.preventDefault());

    toggle = document.createElement('button');
    toggle.id = 'keys-toggle';
    toggle.type = 'button';
    toggle.textContent = 'Клавиши';
    toggle.title = 'Показать или скрыть клавиши игры на экране';
    toggle.setAttribute('aria-controls', 'keys');
    // Like a key, it leaves the focus where it is.
    toggle.addEventListener('pointerdown', (e) => e.preventDefault());
    toggle.addEventListener('click', () => show(keys.hidden));
    bar.insertBefore(toggle, document.getElementById('warning'));

    buildField();
  }

  // ---- The phone's keyboard ----------------------------------------------------------

  // The field holds one character of its own, so that the phone's Backspace always has
  // something to delete (phone keyboards may send nothing for it in an empty field).
  const BASE = '\u00a0';
  let sent = BASE;  // the field's text as the game has it
  let composing = false;

  function buildField() {
    field = document.createElement('input');
    field.id = 'phone-keys';
    field.type = 'text';
    field.setAttribute('aria-label', 'Набор с клавиатуры телефона');
    field.setAttribute('data-zv-typing', '');
    for (const [a, v] of [['autocomplete', 'off'], ['autocorrect', 'off'], ['autocapitalize', 'off'],
                          ['spellcheck', 'false'], ['enterkeyhint', 'enter']]) field.setAttribute(a, v);
    frame.appendChild(field);
    clearField();
    // What the phone's keyboard does to the field goes to the game as typed keys: the
    // characters it added, and a Backspace for each it took away. A keyboard that
    // composes (Android's) changes a word as the player types it and may correct it; the
    // game follows each change, as it would follow the same keys. The field is emptied
    // once no word is being composed.
    field.addEventListener('input', (e) => {
      const now = Array.from(field.value), before = Array.from(sent);
      let same = 0;
      while (same < now.length && same < before.length && now[same] === before[same]) ++same;
      for (let i = same; i < before.length; ++i) ZV.sendKey('Backspace');
      for (let i = same; i < now.length; ++i) ZV.sendKey(now[i]);
      sent = field.value;
      if (!e.isComposing && !composing) clearField();
    });
    field.addEventListener('compositionstart', () => { composing = true; });
    field.addEventListener('compositionend', () => { composing = false; });
    // Named keys (Enter, a hardware keyboard's arrows) go to the game as from the screen;
    // characters come through input alone (a phone keyboard's keydown says
    // "Unidentified", and it types even when its keydown is cancelled).
    field.addEventListener('keydown', (e) => {
      if (e.isComposing || Array.from(e.key).length === 1) return;
      const mods = (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.metaKey ? 4 : 0) | (e.shiftKey ? 8 : 0);
      if (ZV.sendKey(e.key, mods)) e.preventDefault();
    });
    field.addEventListener('focus', () => {
      abc.setAttribute('aria-pressed', 'true');
      field.setSelectionRange(field.value.length, field.value.length);
    });
    field.addEventListener('blur', () => {
      abc.setAttribute('aria-pressed', 'false');
      composing = false;
      clearField();
    });
  }

  function clearField() {
    field.value = BASE;
    field.setSelectionRange(BASE.length, BASE.length);
    sent = BASE;
  }

  function phoneKeyboard(open) {
    if (open) field.focus({ preventScroll: true });
    else canvas.focus({ preventScroll: true });
  }

  // ---- Where things go ----------------------------------------------------------------

  function show(visible) {
    keys.hidden = !visible;
    toggle.setAttribute('aria-pressed', String(visible));
    arrange();
  }

  // Portrait: the screen as wide as whole-pixel cells allow and as high as that makes it,
  // the bar, and the keys at the bottom, where the thumbs are (the screen gives way when
  // they would not fit, as when the phone's keyboard takes half the window). Landscape:
  // the screen as high as the window lets it be, the keys in what is left beside it.
  function arrange() {
    const beside = window.innerWidth > window.innerHeight;
    document.body.classList.toggle('zv-keys', !keys.hidden);
    document.body.classList.toggle('zv-beside', !keys.hidden && beside);
    frame.style.height = '';
    keys.style.width = '';
    if (!keys.hidden) {
      const dpr = window.devicePixelRatio || 1;
      if (beside) {
        const [cw] = ZV.screen.cellSize(Infinity, frame.clientHeight * dpr);
        const side = Math.floor(window.innerWidth - (cw * 80) / dpr);
        keys.style.width = Math.min(SIDE_MAX, Math.max(SIDE_MIN, side)) + 'px';
      } else {
        const [cw, ch] = ZV.screen.cellSize(frame.clientWidth * dpr, Infinity);
        // Tall enough that the width decides the cells (see cellSize), no taller.
        const wanted = Math.ceil((Math.max((cw * 25 * 16) / 9, ch * 25) + 1) / dpr);
        const room = window.innerHeight - bar.offsetHeight - BELOW_MIN;
        frame.style.height = Math.max(0, Math.min(wanted, room)) + 'px';
      }
    }
    ZV.screen.layout();
  }

  function enable() {
    if (on) return;
    on = true;
    document.body.classList.add('zv-touch');
    build();
    show(true);
    window.addEventListener('resize', arrange);
    // The bar grows and shrinks with what it says (a status line wraps), and the room
    // for the screen and the keys with it.
    if (window.ResizeObserver) new ResizeObserver(() => arrange()).observe(bar);
  }

  // A tap on the screen (or the black around it) gives it the focus and brings the keys
  // back; it sends no key.
  frame.addEventListener('pointerup', (e) => {
    if (e.pointerType === 'mouse' || e.target.closest('button')) return;
    enable();
    if (keys.hidden) show(true);
    canvas.focus({ preventScroll: true });
  });
  window.addEventListener('pointerdown', (e) => { if (e.pointerType !== 'mouse') enable(); }, true);
  const coarse = window.matchMedia('(pointer: coarse)');
  if (coarse.matches) enable();
  else coarse.addEventListener('change', () => { if (coarse.matches) enable(); });

  ZV.touch = { active: () => on };
})(window.ZV = window.ZV || {});
