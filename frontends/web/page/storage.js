// The player's files in the browser's storage (IndexedDB): the catalogue, the seed
// file, the saved courses, SESSION.VAR where the player changed it, and the image of
// what a hang-up would save. The data files are not kept: they come with the page.
//
// Every write-back is one transaction over all of it, so that the storage holds the
// files and the image as they were at one moment, or as they were before; write-backs
// run one after the other, each only while this tab holds the game (ZV.lock).
'use strict';

(function (ZV) {
  const DB = 'zlatovrat';
  const FILES = 'files';        // name -> bytes
  const STATE = 'state';        // 'hangup' -> the hang-up image
  const PREVIOUS = 'previous';  // name -> bytes: the files an import replaced
  const HANGUP = 'hangup';
  // Where earlier versions of the page kept the whole game directory (Emscripten's
  // IDBFS: a record {timestamp, mode, contents} under each path).
  const OLD_DB = '/zlatovrat', OLD_STORE = 'FILE_DATA';

  let db = null;             // null: no storage (disabled, a private window, a file: page)
  let stored = new Map();    // the files as the storage holds them
  let storedImage = null;
  let chain = Promise.resolve();
  let askedPersistence = false;

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }

  function finished(tx) {
    return new Promise((resolve, reject) => {
      tx.oncomplete = () => resolve();
      tx.onerror = tx.onabort = () => reject(tx.error || new Error('the transaction was aborted'));
    });
  }

  function same(a, b) {
    if (!a || !b) return a === b;
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  async function readStore(store) {
    const [keys, values] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
    return new Map(keys.map((k, i) => [k, new Uint8Array(values[i])]));
  }

  function openDb() {
    const r = indexedDB.open(DB, 1);
    r.onupgradeneeded = () => {
      for (const name of [FILES, STATE, PREVIOUS]) r.result.createObjectStore(name);
    };
    return request(r);
  }

  // The player's files from an earlier version's storage, or null when there is none.
  async function oldFiles(names) {
    if (indexedDB.databases && !(await indexedDB.databases()).some((d) => d.name === OLD_DB)) return null;
    const old = await request(indexedDB.open(OLD_DB));
    try {
      if (!old.objectStoreNames.contains(OLD_STORE)) return null;
      const files = new Map();
      const store = old.transaction(OLD_STORE, 'readonly').objectStore(OLD_STORE);
      for (const name of names) {
        const entry = await request(store.get(OLD_DB + '/' + name));
        if (entry && entry.contents) files.set(name, new Uint8Array(entry.contents));
      }
      return files;
    } finally {
      old.close();
    }
  }

  // Opens the storage and returns what it keeps, {files, image}; null without storage.
  // A storage still empty takes the player's files (names) of an earlier version's.
  async function open(names) {
    try {
      db = await openDb();
      let tx = db.transaction([FILES, STATE], 'readonly');
      stored = await readStore(tx.objectStore(FILES));
      storedImage = (await request(tx.objectStore(STATE).get(HANGUP))) || null;
      if (storedImage) storedImage = new Uint8Array(storedImage);
      if (stored.size === 0) {
        const old = await oldFiles(names).catch(() => null);
        if (old && old.size) {
          tx = db.transaction(FILES, 'readwrite');
          for (const [name, bytes] of old) tx.objectStore(FILES).put(bytes, name);
          await finished(tx);
          stored = old;
          indexedDB.deleteDatabase(OLD_DB);
        }
      }
      return { files: new Map(stored), image: storedImage };
    } catch (e) {
      db = null;
      return null;
    }
  }

  // One write-back: the files (a Map of name to bytes) and the image (bytes, or null
  // for none) take the place of what the storage holds. True when the storage took
  // them, null when it holds them already (or there is no storage), false when it
  // refused (full, gone, another tab).
  async function commit(files, image) {
    if (!db) return null;
    const puts = [...files].filter(([name, bytes]) => !same(stored.get(name), bytes));
    const gone = [...stored.keys()].filter((name) => !files.has(name));
    const imageChanged = !same(storedImage, image);
    if (!puts.length && !gone.length && !imageChanged) return null;
    if (!(await ZV.lock.confirm())) return false;
    try {
      const tx = db.transaction([FILES, STATE], 'readwrite');
      const fileStore = tx.objectStore(FILES);
      for (const [name, bytes] of puts) fileStore.put(bytes, name);
      for (const name of gone) fileStore.delete(name);
      if (imageChanged) {
        if (image) tx.objectStore(STATE).put(image, HANGUP);
        else tx.objectStore(STATE).delete(HANGUP);
      }
      await finished(tx);
    } catch (e) {
      console.error('the browser\'s storage refused the game\'s files:', e);
      return false;
    }
    stored = new Map(files);
    storedImage = image;
    if (puts.some(([name]) => /^ZLAT\d\.SAV$/.test(name))) askPersistence();
    return true;
  }

  function writeBack(files, image) {
    const result = chain.then(() => commit(files, image));
    chain = result.catch(() => {});
    return result;
  }

  // The first save asks the browser to keep the files even when it runs short of room;
  // listeners hear whether it will (false: it may drop them, so the export matters).
  const persistenceListeners = [];
  function askPersistence() {
    if (askedPersistence || !navigator.storage || !navigator.storage.persist) return;
    askedPersistence = true;
    navigator.storage.persist().catch(() => false).then((kept) => {
      for (const listen of persistenceListeners) listen(kept);
    });
  }
  async function persisted() {
    try {
      return !!(navigator.storage && (await navigator.storage.persisted()));
    } catch (e) {
      return false;
    }
  }

  // An import: the files take the place of the stored ones, which are kept so that
  // restorePrevious brings them back; a hang-up image goes with the files it belonged to.
  async function replace(files) {
    return swap(async (tx) => {
      const previous = tx.objectStore(PREVIOUS);
      previous.clear();
      for (const [name, bytes] of stored) previous.put(bytes, name);
      if (storedImage) previous.put(storedImage, '.' + HANGUP);
      return files;
    });
  }

  // The files an import replaced come back (and the imported ones take their place
  // among the previous ones, so the step can be undone in turn).
  async function restorePrevious() {
    return swap(async (tx) => {
      const previous = await readStore(tx.objectStore(PREVIOUS));
      tx.objectStore(PREVIOUS).clear();
      for (const [name, bytes] of stored) tx.objectStore(PREVIOUS).put(bytes, name);
      return previous;
    });
  }

  // Writes the files chosen by choose(tx), inside the transaction that chose them.
  async function swap(choose) {
    await chain;
    if (!db || !(await ZV.lock.confirm())) return false;
    try {
      const tx = db.transaction([FILES, STATE, PREVIOUS], 'readwrite');
      const files = await choose(tx);
      const image = files.get('.' + HANGUP) || null;
      files.delete('.' + HANGUP);
      tx.objectStore(FILES).clear();
      for (const [name, bytes] of files) tx.objectStore(FILES).put(bytes, name);
      if (image) tx.objectStore(STATE).put(image, HANGUP);
      else tx.objectStore(STATE).delete(HANGUP);
      await finished(tx);
      stored = files;
      storedImage = image;
      return true;
    } catch (e) {
      console.error('the browser\'s storage refused the files:', e);
      return false;
    }
  }

  async function hasPrevious() {
    if (!db) return false;
    try {
      return (await request(db.transaction(PREVIOUS, 'readonly').objectStore(PREVIOUS).count())) > 0;
    } catch (e) {
      return false;
    }
  }

  ZV.storage = {
    open, writeBack, replace, restorePrevious, hasPrevious, persisted,
    onPersistence: (listen) => persistenceListeners.push(listen),
    available: () => db !== null,
    // The write-backs asked for so far are done.
    settled: () => chain,
  };
})(window.ZV = window.ZV || {});
