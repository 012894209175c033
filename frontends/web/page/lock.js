// Which tab of the page plays. Two tabs on one origin must never both play: each would
// write its own copy of the game directory back to IndexedDB and undo the other's.
//
// Where the browser has Web Locks (a secure context) the tab that plays holds a lock,
// which the browser lets go when the page goes. Elsewhere (plain HTTP on a named host)
// it holds a lease: one record {owner, expires} in an IndexedDB database of its own,
// taken and renewed by compare-and-set in one readwrite transaction, renewed while the
// page lives and let run out when it goes. Waiting tabs try again about once a second
// and when the holder's page says on a BroadcastChannel that it goes.
//
// A reloaded tab keeps the game: a tab's identity lives in sessionStorage, the holder
// notes {tab, at} in localStorage as its page goes, and the other tabs leave the game
// alone for a grace period after that, for the page that follows in the same tab.
//
// ZV.lock.take({waiting, lost}) resolves once this tab holds the game; waiting() is
// called once if it has to wait first, lost() if it later finds the game taken over.
// ZV.lock.confirm() resolves true while this tab holds it: call it before every write.
// ZV.lock.kind is 'web-locks', 'lease' or 'none' (no storage at all: the tab plays).
'use strict';

(function (ZV) {
  const LOCK = 'zlatovrat-game-dir';       // the Web Lock
  const NAME = 'zlatovrat-lock';           // the lease's database and the channel
  const TAB_KEY = 'zlatovrat-tab';         // sessionStorage: this tab's identity
  const LAST_KEY = 'zlatovrat-lock-last';  // localStorage: {tab} of the holder, {tab, at} once its page went
  const LEASE = 6000;      // a lease not renewed for this long is free
  const RENEW = 2000;      // how often the holder renews it
  const RETRY = 1000;      // how often a waiting tab tries again
  const GRACE = 4000;      // how long the game waits for a holder's reloaded page
  const OWN_RETRY = 100;   // how often that reloaded page tries, within its grace

  const safely = (f, fallback) => { try { return f(); } catch (e) { return fallback; } };

  // The identity is out of sessionStorage while the page lives, so that a duplicated
  // tab (which gets a copy of it) makes one of its own; pagehide puts it back for the
  // page that follows in this tab.
  const tab = safely(() => sessionStorage.getItem(TAB_KEY)) ||
      Date.now().toString(36) + '-' + Math.random().toString(36).slice(2);
  safely(() => sessionStorage.removeItem(TAB_KEY));

  let kind = navigator.locks ? 'web-locks' : safely(() => window.indexedDB) ? 'lease' : 'none';
  let held = false;
  let leaving = false;     // between pagehide and a return from the back/forward cache
  let handlers = {};
  let taking = null;       // take()'s promise
  let granted = null;      // resolves it; null once this tab holds the game
  let told = false;        // waiting() was called
  let trying = false;
  let retry = 0, renewer = 0;
  const channel = safely(() => new BroadcastChannel(NAME), null);

  const lastHolder = () => safely(() => JSON.parse(localStorage.getItem(LAST_KEY)), null) || {};

  // What is left of the grace of the last holder's page that went: another tab's
  // (own false) or this tab's (own true); 0 when none. It runs from when that page went,
  // or else from since (when this tab found the game free), if given.
  function graceLeft(own, since) {
    const last = lastHolder();
    const from = last.at || since;
    if (!last.tab || (last.tab === tab) !== own || !from) return 0;
    const left = from + GRACE - Date.now();
    return left > 0 && left <= GRACE ? left : 0;  // a clock set back does not make it endless
  }

  // ---- Web Locks --------------------------------------------------------------------

  let freeSince = 0;  // when this tab found the lock free after another tab held it

  // One try, never a queued request: the browser would grant that to this tab before
  // the holder's reloaded page asks again. true: held; false: not free; null: Web Locks
  // do not work here.
  function tryLock() {
    return new Promise((done) => {
      const request = safely(() => navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
        if (!lock) {
          freeSince = 0;
          return done(false);
        }
        // Free, but within another tab's grace: returning lets it go again at once. The
        // note of when that tab's page went may reach this tab after the lock does (the
        // two are not ordered), hence the grace from when this tab found it free.
        freeSince = freeSince || Date.now();
        if (graceLeft(false, freeSince)) return done(false);
        freeSince = 0;
        done(true);
        return new Promise(() => {});  // held while the page lives
      }), null);
      if (!request) done(null);
      else request.catch(() => (held ? lose() : done(null)));  // after a grant: taken by steal
    });
  }

  // ---- The lease ----------------------------------------------------------------------

  let db = null;
  let mine = 0;  // the expiry this page last wrote: the lease is this page's while it is there

  function openDb() {
    if (db) return Promise.resolve(db);
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(NAME, 1);
      request.onupgradeneeded = () => request.result.createObjectStore('lease');
      request.onsuccess = () => {
        db = request.result;
        db.onversionchange = () => { db.close(); db = null; };  // lets a deletion go on
        resolve(db);
      };
      request.onerror = () => reject(request.error);
    });
  }

  // One readwrite transaction: decide(record, now) gives the record to write, or
  // nothing; resolves whether it was written. The time is the one of the call, so that
  // a renewal asked for before the page went expires no later than a lease from then.
  function lease(decide) {
    const now = Date.now();
    return openDb().then((d) => new Promise((resolve, reject) => {
      const t = d.transaction('lease', 'readwrite');
      const store = t.objectStore('lease');
      let record = null;
      store.get('game').onsuccess = (e) => {
        record = decide(e.target.result, now);
        if (record) store.put(record, 'game');
      };
      t.oncomplete = () => {
        if (record) mine = record.expires;
        resolve(!!record);
      };
      t.onabort = () => reject(t.error);
    }));
  }

  const ours = (r) => r && r.owner === tab && r.expires === mine;
  // Past its expiry, or further off than a lease can be (the clock was set back).
  const runOut = (r, now) => !r || r.expires <= now || r.expires > now + LEASE;
  // Not renewed since the last holder's page went (its shortening of the lease may not
  // have been done, but its note in localStorage was: that is synchronous); a page that
  // came after it in the same tab has renewed it past that.
  function leftBehind(r) {
    const last = lastHolder();
    return r.owner === last.tab && r.expires <= last.at + LEASE;
  }

  // Free (past the grace), or this tab's (its page before a reload): taken.
  const takeLease = () => lease((r, now) => (r && r.owner === tab) ||
      ((runOut(r, now) || leftBehind(r)) && !graceLeft(false)) ? { owner: tab, expires: now + LEASE } : null);
  // Only the very record this page wrote: anyone else's change, even this tab's earlier
  // page's, means that the game was taken over.
  const renewLease = () => lease((r, now) => (ours(r) ? { owner: tab, expires: now + LEASE } : null));

  // ---- Taking, keeping, losing ----------------------------------------------------------

  async function tryTake() {
    if (!granted || trying || leaving) return;
    trying = true;
    clearTimeout(retry);
    let ok = kind === 'none';
    if (!ok && !graceLeft(false)) {
      if (kind === 'web-locks' && (ok = await tryLock()) === null) kind = 'lease';
      if (kind === 'lease') {
        // No IndexedDB here: nothing is kept, so the tab may as well play.
        ok = await openDb().then(takeLease, () => { kind = 'none'; return true; }).catch(() => false);
      }
    }
    trying = false;
    if (ok) {
      held = true;
      safely(() => localStorage.setItem(LAST_KEY, JSON.stringify({ tab })));
      if (kind === 'lease') renewer = setInterval(confirm, RENEW);
      granted();
      granted = null;
      return;
    }
    // Within this tab's own grace its earlier page's lock is on its way back: soon.
    const own = graceLeft(true), other = graceLeft(false, freeSince);
    if (!own && !told) {
      told = true;
      if (handlers.waiting) handlers.waiting();
    }
    retry = setTimeout(tryTake, own ? OWN_RETRY : other ? other + 20 : RETRY);
  }

  function lose() {
    if (!held) return;
    held = false;
    clearInterval(renewer);
    if (handlers.lost) handlers.lost();
  }

  let renewing = null;
  function confirm() {
    // As the page goes the lease stands until its grace ends: a last write may go on.
    if (kind !== 'lease' || !held || leaving) return Promise.resolve(held);
    if (!renewing) {
      renewing = renewLease().catch(() => false).then((ok) => {
        renewing = null;
        if (!ok) lose();
        return ok;
      });
    }
    return renewing;
  }

  function take(h) {
    handlers = h || {};
    if (!taking) {
      taking = new Promise((resolve) => { granted = resolve; });
      tryTake();
    }
    return taking;
  }

  if (channel) channel.onmessage = () => tryTake();
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState !== 'visible') return;
    if (held) confirm();  // timers of a hidden page may have run late
    else tryTake();
  });
  // In the capture phase, so that this comes before the page's own pagehide listeners.
  window.addEventListener('pagehide', () => {
    leaving = true;
    safely(() => sessionStorage.setItem(TAB_KEY, tab));
    if (!held || kind === 'none') return;
    const at = Date.now();
    safely(() => localStorage.setItem(LAST_KEY, JSON.stringify({ tab, at })));
    // The lease ends with the grace, so that the grace is in the record the others read
    // (best effort: a page that goes may not finish it; then the lease runs out by itself).
    if (kind === 'lease') lease((r) => (ours(r) ? { owner: tab, expires: at + GRACE } : null)).catch(() => {});
    safely(() => channel.postMessage('free'));
  }, true);
  // Back from the back/forward cache: this page let the game go as it went. The lease
  // is still its own if nobody touched the record since; a Web Lock may not be.
  window.addEventListener('pageshow', (e) => {
    if (!e.persisted) return;
    leaving = false;
    safely(() => sessionStorage.removeItem(TAB_KEY));
    if (!held) tryTake();
    else if (kind === 'web-locks') lose();
    else confirm();
  });

  ZV.lock = { take, confirm, get kind() { return kind; } };
})(window.ZV = window.ZV || {});
