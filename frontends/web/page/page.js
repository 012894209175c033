// The page of the game: starts the program once this tab may play, hands it the keys
// typed while the screen has the focus, rings its bell, keeps its game directory in the
// browser (storage.js) and moves the player's files out and in as one tar archive
// (archive.js), the same bytes as in the terminal program's game directory.
//
// For tests and tools, window.zlatovrat reads the screen: grid() gives
// {text: 25 strings of 80 characters, attrs: 25 arrays of 80 attribute bytes}, idle()
// is true while the game waits for a key, state() says what it does.
'use strict';

(function (ZV) {
  const WAIT_KEY = 1;  // zv_waiting(): 0 busy, 1 a key wait, 2 a timed wait
  // No archive of a game directory comes near this (the player's files are at most
  // 7 KB each, the data files the page brings at most 64 KB, with their headers and the
  // padding tar adds).
  const LARGEST_ARCHIVE = 1024 * 1024, LARGEST_DATA_FILE = 64 * 1024;

  const canvas = document.getElementById('screen');  // the screen's keys and focus
  const status = document.getElementById('status');
  const warning = document.getElementById('warning');
  const undo = document.getElementById('undo');

  let M = null;            // the program, once it runs
  let gameDir = '';        // its directory in the browser's file system, once this tab plays
  let kept = null;         // what the storage kept: {files, image}; null without storage
  let wake = null;         // ends the game's current wait
  let bells = 0;
  let audio = null;        // made at the first key: browsers allow sound only after one
  let lockedOut = false;   // another tab plays
  let lost = false;        // another tab took the game over
  let writeFailed = false; // the storage refused the last write-back
  let replacing = false;   // an import or its undo replaces the files: the page reloads

  // ---- Keys and the bell ---------------------------------------------------------

  canvas.addEventListener('keydown', (e) => {
    // Shift+Tab, which the game never reads, leaves the screen for the page's controls
    // (Tab is the game's key).
    if (e.key === 'Tab' && e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) {
      e.preventDefault();
      document.getElementById('export').focus();
      return;
    }
    if (e.isComposing) return;
    const mods = (e.ctrlKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.metaKey ? 4 : 0) | (e.shiftKey ? 8 : 0);
    if (sendKey(e.key, mods)) e.preventDefault();
  });

  // A key by its key value (KeyboardEvent.key: "ArrowUp", "Enter", "ж") with the
  // modifiers (bit 0 Ctrl, 1 Alt, 2 Meta, 3 Shift) to the game; true when the game took
  // it, false when it has no use for it (the browser keeps it). The keyboard, the
  // on-screen keys and the phone's keyboard (touch.js) all type through here.
  function sendKey(key, mods = 0) {
    if (!M) return false;
    const name = M._zv_key_name();
    const bytes = new TextEncoder().encode(key).subarray(0, 31);
    M.HEAPU8.set(bytes, name);
    M.HEAPU8[name + bytes.length] = 0;
    if (!M._zv_key(mods)) return false;
    if (!audio && window.AudioContext) audio = new AudioContext();
    ZV.screen.timing.keyStart = performance.now();
    if (wake) wake();
    return true;
  }
  ZV.sendKey = sendKey;
  const FOCUS_HINT = 'Щёлкните по экрану, чтобы играть; с экрана к кнопкам — Shift+Tab';
  const TOUCH_HINT = 'Коснитесь экрана, чтобы играть';
  // The screen takes the keys, and so does the field of the phone's keyboard (touch.js):
  // going from one to the other leaves neither.
  const typing = (el) => el === canvas || (!!el && el.hasAttribute('data-zv-typing'));
  document.addEventListener('focusout', (e) => {
    if (typing(e.target) && !typing(e.relatedTarget)) {
      status.textContent = document.body.classList.contains('zv-touch') ? TOUCH_HINT : FOCUS_HINT;
    }
  });
  document.addEventListener('focusin', (e) => { if (typing(e.target)) status.textContent = storageNote(); });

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
  // short. What changed since the last wait is told to a screen reader now: the screen
  // is whole at a wait, not while the game draws it.
  function keyOrTime(ms) {
    ZV.reader.update();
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

  let persistent = true;  // the browser keeps the files even when short of room
  function storageNote() {
    if (!kept) return 'Хранилище браузера недоступно: файлы игры не сохранятся; выгрузите их до закрытия';
    if (!persistent) return 'Браузер может удалить файлы игры, когда ему не хватит места: выгружайте их';
    return '';
  }
  ZV.storage.onPersistence((granted) => {
    persistent = granted;
    if (typing(document.activeElement)) status.textContent = storageNote();
  });

  function showWarning(text) {
    warning.textContent = text;
    warning.hidden = !text;
  }

  function lines(pointer) { return M.UTF8ToString(pointer).split('\n').filter(Boolean); }

  // The player's files with their largest sizes, as the program names them.
  function playerFiles() {
    return new Map(lines(M._zv_player_files()).map((l) => {
      const [name, size] = l.split(' ');
      return [name, Number(size)];
    }));
  }

  // Waits for this tab's turn, then puts the files the storage keeps in place.
  async function loadGameDir(dir) {
    await ZV.lock.take({
      waiting() {
        lockedOut = true;
        notice('Игра уже открыта в другой вкладке. Она начнётся здесь, когда ту закроют.');
      },
      lost() {
        lost = true;
        notice('Игру продолжили в другой вкладке; здесь она остановлена. Перезагрузите страницу, чтобы играть здесь.', true);
      },
    });
    lockedOut = false;
    notice('');
    kept = await ZV.storage.open([...playerFiles().keys()]);
    M.FS.mkdir(dir);
    if (kept) for (const [name, bytes] of kept.files) M.FS.writeFile(dir + '/' + name, bytes);
    gameDir = dir;
    status.textContent = storageNote();
    refreshUndo();
  }

  // The hang-up image the storage kept, into the program's buffer; its size, 0 for none.
  function keptImage(pointer, size) {
    const image = kept && kept.image;
    if (!image || image.length > size) return 0;
    M.HEAPU8.set(image, pointer);
    return image.length;
  }

  // The files to keep and the hang-up image, as they are now, go to the storage. A
  // tab that lost the game writes nothing more, nor does one whose files are being
  // replaced: its game, still running until the reload, would undo the replacement.
  function writeBack(pointer, size) {
    if (lost || replacing || !gameDir) return Promise.resolve(false);
    const files = new Map();
    for (const name of lines(M._zv_files_to_keep())) files.set(name, M.FS.readFile(gameDir + '/' + name));
    const image = size > 0 ? M.HEAPU8.slice(pointer, pointer + size) : null;
    const result = ZV.storage.writeBack(files, image);
    // A refusal is told until a later write-back is taken.
    result.then((ok) => {
      if (ok === null) return;
      writeFailed = !ok;
      showWarning(ok || lost ? '' : 'Браузер не принял файлы игры (нет места в его хранилище?): последние изменения не сохранены');
    });
    return result.then((ok) => ok !== false);
  }

  // ---- Export and import ----------------------------------------------------------

  function exportFiles() {
    const files = [];
    for (const name of playerFiles().keys()) {
      try {
        files.push([name, M.FS.readFile(gameDir + '/' + name)]);
      } catch (e) {
        // a file the player does not have yet
      }
    }
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([ZV.archive.write(files)], { type: 'application/x-tar' }));
    a.download = 'zlatovrat-files.tar';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    canvas.focus();
  }

  // The answer to what the player did; the screen takes the focus back first, so that
  // its own note does not take the answer's place.
  function refused(text) {
    canvas.focus();
    status.textContent = text;
  }

  // An archive replaces the player's files only outside a course (a course would be
  // lost with the files it plays on), only once all of it checks out, and only when the
  // player says yes to the list of what changes; the previous files are kept for undo.
  async function importFiles(file) {
    if (M._zv_in_course()) return refused('Архив загружается только вне курса: выйдите из него в меню игрока');
    if (!kept) return refused('Хранилище браузера недоступно: архиву некуда лечь');
    if (file.size > LARGEST_ARCHIVE) return refused('Архив не принят: файл слишком велик для архива игрока');
    const known = playerFiles();
    // The data files of an archive of a whole game directory are checked and left out:
    // the page brings its own.
    const data = new Map(lines(M._zv_data_files()).filter((n) => !known.has(n)).map((n) => [n, LARGEST_DATA_FILE]));
    const result = ZV.archive.read(new Uint8Array(await file.arrayBuffer()), known, data);
    if (result.error) return refused('Архив не принят: ' + result.error);
    const changes = [];
    const read = (path) => (M.FS.analyzePath(path).exists ? M.FS.readFile(path) : null);
    const same = (a, b) => a && b && a.length === b.length && a.every((x, i) => x === b[i]);
    for (const name of known.keys()) {
      const here = read(gameDir + '/' + name), there = result.files.get(name);
      // A data file the page brings (SESSION.VAR) is taken from it where the archive has none.
      const built = read('/data/' + name);
      if (there) {
        if (!same(here, there)) changes.push(name + (here ? ' — заменится' : ' — появится'));
      } else if (here && built) {
        if (!same(here, built)) changes.push(name + ' — станет исходным');
      } else if (here) {
        changes.push(name + ' — удалится');
      }
    }
    if (!changes.length) return refused('В архиве те же файлы, что у игрока: менять нечего');
    const yes = await ask('Заменить файлы игрока файлами архива «' + file.name + '»?', changes,
                          'Прежние файлы можно будет вернуть кнопкой «Вернуть прежние».', 'Заменить');
    if (!yes) return refused('Файлы игрока остались прежними');
    if (M._zv_in_course()) return refused('Архив загружается только вне курса: выйдите из него в меню игрока');
    replacing = true;
    if (!(await ZV.storage.replace(result.files))) {
      replacing = false;
      return refused('Браузер не принял файлы архива: файлы игрока остались прежними');
    }
    location.reload();
  }

  async function restorePrevious() {
    if (M._zv_in_course()) return refused('Прежние файлы возвращаются только вне курса: выйдите из него в меню игрока');
    replacing = true;
    if (!(await ZV.storage.restorePrevious())) {
      replacing = false;
      return refused('Браузер не вернул прежние файлы');
    }
    location.reload();
  }

  async function refreshUndo() { undo.hidden = !(await ZV.storage.hasPrevious()); }

  // A question in the page's own window: the title, a list, a note, and the answer
  // button's label; resolves true for that answer, false for the other.
  function ask(title, items, note, answer) {
    const dialog = document.getElementById('ask');
    document.getElementById('ask-title').textContent = title;
    const list = document.getElementById('ask-list');
    list.replaceChildren(...items.map((t) => Object.assign(document.createElement('li'), { textContent: t })));
    document.getElementById('ask-note').textContent = note;
    document.getElementById('ask-yes').textContent = answer;
    return new Promise((resolve) => {
      dialog.onclose = () => resolve(dialog.returnValue === 'yes');
      dialog.returnValue = '';
      dialog.showModal();
    });
  }

  // Both only once this tab plays.
  document.getElementById('export').addEventListener('click', () => { if (gameDir) exportFiles(); });
  const picker = document.getElementById('import-file');
  document.getElementById('import').addEventListener('click', () => {
    if (!gameDir) return;
    if (M._zv_in_course()) return refused('Архив загружается только вне курса: выйдите из него в меню игрока');
    picker.click();
  });
  picker.addEventListener('change', () => {
    const file = picker.files[0];
    picker.value = '';
    if (gameDir && file) importFiles(file);
  });
  undo.addEventListener('click', () => { if (gameDir) restorePrevious(); });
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

  // The service worker (sw.js, made by the build) keeps this build's files for offline
  // play. Registered once the program runs: the files are all loaded by then, and the
  // worker takes them from the HTTP cache instead of loading them again.
  function keepOffline() {
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  const files = JSON.parse(document.getElementById('zv-files').textContent);
  const fontReady = document.fonts ? document.fonts.load('16px "ZV Mono"', 'Ж═') : Promise.resolve();
  window.Module = {
    zv: { show: () => ZV.screen.show(), bell, ended, keyOrTime, loadGameDir, keptImage, writeBack },
    // The build names each file by its contents, so that an update arrives whole.
    locateFile: (name) => files[name] || name,
    preRun: [() => {
      // The program starts once the font is there: its first screen is drawn with it.
      window.Module.addRunDependency('font');
      fontReady.catch(() => {}).then(() => window.Module.removeRunDependency('font'));
    }],
    onRuntimeInitialized() {
      M = window.Module;
      ZV.screen.attach(M);
      ZV.reader.attach(M);
      canvas.focus();
      keepOffline();
    },
    onAbort: (what) => { status.textContent = 'Программа остановлена: ' + what; },
    print: (s) => console.log(s),
    printErr: (s) => { console.error(s); status.textContent = s; },
  };

  window.zlatovrat = {
    grid: () => ZV.screen.grid(),
    idle: () => !!M && M._zv_waiting() === WAIT_KEY && !M._zv_keys_waiting(),
    // What the game does: 'key' (waits for a key), 'timed' (a timed wait), 'busy',
    // 'ended', 'locked-out' (another tab plays) or 'lost' (another tab took over); with
    // the video mode, the cursor and the bells rung so far.
    state: () => M ? {
      waiting: lost ? 'lost' : lockedOut ? 'locked-out' : ended.code !== undefined ? 'ended'
        : ['busy', 'key', 'timed'][M._zv_waiting()],
      keysWaiting: !!M._zv_keys_waiting(),
      videoMode: M._zv_video_mode(),
      cursor: [M._zv_cursor_row(), M._zv_cursor_col()],
      bells,
      exitCode: ended.code,
      inCourse: !!M._zv_in_course(),
      storage: kept ? 'kept' : gameDir ? 'none' : 'loading',
      lock: ZV.lock.kind,
    } : { waiting: 'loading' },
    // Every write-back asked for is done, and the last one was taken.
    persisted: () => ZV.storage.settled().then(() => !!kept && !writeFailed),
    geometry: () => ZV.screen.geometry(),
    timing: () => ({ firstFrame: ZV.screen.timing.firstFrame, firstPicture: ZV.screen.timing.firstPicture,
                     keyDraws: ZV.screen.timing.keyDraws.slice(), keyUpdates: ZV.screen.timing.keyUpdates.slice() }),
  };
})(window.ZV = window.ZV || {});
